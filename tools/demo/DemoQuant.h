// SPDX-License-Identifier: MIT
#pragma once
// Calibration and quantitation of the demo set, done as the quantitation program does it, on the
// responses measured in the rendered MS data (DemoSignal.h).
//
// Calibration: level i of a compound holds the concentration of standard CAL<i> and the response
// measured in it.  In ratio space (x = conc / ISTD conc, y = response / ISTD response) a compound
// with curve fit 1 ("Avg") uses y = AvgRRF · x (coeff = {0, AvgRRF, 0}, rho = %RSD of the level
// RRFs); curve fit 0 ("Lin") the least-squares line y = c1 · x + c0 (rho = r²).
// Quantitation: respRatio = response / ISTD response, amtRatio = (respRatio − c0) / c1,
// amount = amtRatio × the ISTD's sampIstdConc.  An internal standard reports its sampIstdConc.
#include "DemoModel.h"
#include "DemoSignal.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sorvane::demo {

struct DemoCurve {
    std::array<double, kLevels> conc{};
    std::array<double, kLevels> response{};
    std::array<double, 3> coeff{}; // c0, c1, c2
    double rho = 0;
};

// One calibration of the method: a curve per compound (internal standards included).
struct DemoCalibration {
    TDateTime time = 0;
    std::vector<DemoCurve> curves;
};

// What a results record reports for one compound.
struct DemoQuantResult {
    bool found = false;
    std::int16_t modified = 0;
    std::uint16_t qdel = 0;
    std::uint16_t identifiedChemStation = 0;
    std::uint16_t qValueChemStation = 0;
    std::uint32_t tgtRtMs = 0;
    std::uint32_t adjustedExpRtMs = 0;
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    double response = 0;
    std::array<double, 3> qualResp{};
    double baseline = 0;
    std::array<double, 3> qualBaseline{};
    double istdResponse = 0;
    double respRatio = 0;
    double amtRatio = 0;
    double amount = 0;
};

// Relative uncertainty of the qualifier ratios (pct_uncertain); the limits are the expected
// ratio ∓ that share.
inline constexpr int kQualifierUncertaintyPct = 20;
// A qualifier's expected response as the method stores it (thousandths of the target).
std::uint16_t RelResponse(double ratio);
// Lower and upper limit of the measured ratio of qualifier q (0 … 2); {0, 0} without qualifier.
std::array<double, 2> QualifierLimits(const DemoCompound& compound, int q);

// The current calibration from the measurements of the five standards (runs 0 … 4).
DemoCalibration BuildCalibration(const DemoModel& model,
                                 const std::vector<std::vector<DemoMeasured>>& standards);
// The previous calibration: the same standards a week earlier, responses a few percent lower.
DemoCalibration PreviousCalibration(const DemoModel& model, const DemoCalibration& current);

std::vector<DemoQuantResult> Quantitate(const DemoModel& model, std::size_t run,
                                        const std::vector<DemoMeasured>& measured,
                                        const DemoCalibration& calibration);

// The Q value of a hit from its qualifier responses, as the quantitation program computes it.
std::uint16_t QValue(const DemoCompound& compound, double response,
                     const std::array<double, 3>& qualResp);

} // namespace sorvane::demo
