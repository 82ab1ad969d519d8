// SPDX-License-Identifier: MIT
#pragma once
// Renders a run of the demo model into the scans of its MS data file and measures on them what
// the results file reports (the peak model is described in DemoModel.h).
#include "DemoModel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sorvane::demo {

struct DemoPoint {
    std::uint16_t mass = 0;      // twentieths of m/z
    std::uint32_t abundance = 0; // as stored: already through the packed form
};

struct DemoScan {
    std::uint32_t rtMs = 0;
    std::vector<DemoPoint> points; // ascending mass
};

// What the integrator finds for one compound in one run.
struct DemoMeasured {
    double response = 0;                  // target ion, baseline subtracted (0 when absent)
    std::array<double, 3> qualResp{};     // qualifier ions, same window
    double baseline = 0;                  // flat baseline of the target ion
    std::array<double, 3> qualBaseline{}; // flat baselines of the qualifier ions
};

struct DemoRendered {
    std::vector<DemoScan> scans;
    std::vector<DemoMeasured> measured; // per compound
};

// The abundance as the file stores it: rounded, clamped to 0 … kMaxAbundance, packed into a
// 14-bit mantissa and an exponent of 8, and unpacked again.
std::uint32_t StoredAbundance(double value);

// DATA.MS of run `run`, with the measurements of every compound.
DemoRendered RenderRun(const DemoModel& model, std::size_t run);
// DATASIM.MS of run `run`: selected-ion scans of the compounds from naphthalene on, four
// times as sensitive, every 250 ms from 13.5 min.  `measured` is left empty.
DemoRendered RenderSimRun(const DemoModel& model, std::size_t run);

} // namespace sorvane::demo
