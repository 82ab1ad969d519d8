// SPDX-License-Identifier: MIT
// The peaks of every run: area from the true amount through the response model, position from
// the run's drift, width from the compound, and the integration window on the scan grid.
#include "DemoModel.h"
#include "DemoRandom.h"

#include <cmath>

namespace sorvane::demo {
namespace {

// Counts per ug/L of each internal standard (its relative response is 1 by definition).
double IstdSensitivity(int istdNumber) {
    static constexpr double kCounts[] = {40000, 32000, 22000, 18000};
    return kCounts[(istdNumber - 1) % 4];
}

// The first scan time at or after t and the last at or before t.
std::uint32_t ScanAtOrAfter(double t) {
    if (t <= kFirstScanMs) {
        return kFirstScanMs;
    }
    const double k = std::ceil((t - kFirstScanMs) / kScanIntervalMs);
    return static_cast<std::uint32_t>(kFirstScanMs + k * kScanIntervalMs);
}
std::uint32_t ScanAtOrBefore(double t) {
    const double k = std::floor((t - kFirstScanMs) / kScanIntervalMs);
    const double s = kFirstScanMs + k * kScanIntervalMs;
    return static_cast<std::uint32_t>(std::min<double>(s, kLastScanMs));
}

DemoPeak MakePeak(const DemoCompound& c, const DemoCompound& istd, const DemoRun& run,
                  double amount, bool manual, bool qualifierOut, bool shifted, bool suppressed,
                  DemoRandom& rnd) {
    DemoPeak p;
    // Draw every number even for an absent compound, so that the stream does not depend on it.
    const double areaNoise = rnd.Normal(1.0, 0.02);
    const std::array<double, 3> qualNoise = {rnd.Normal(1.0, 0.03), rnd.Normal(1.0, 0.03),
                                             rnd.Normal(1.0, 0.03)};
    const double rtJitter = rnd.Normal(0.0, 0.002);
    const double widthNoise = rnd.Normal(1.0, 0.03);
    if (amount <= 0) {
        return p;
    }
    p.present = true;
    p.area = amount * c.rrf * IstdSensitivity(istd.istdNumber) * run.sensitivity * areaNoise;
    if (suppressed) {
        p.area *= kIstdSuppression;
    }
    for (int q = 0; q < 3; ++q) {
        p.qualArea[q] = c.qualIon[q] > 0 ? p.area * c.qualRatio[q] * qualNoise[q] : 0.0;
    }
    if (qualifierOut) {
        p.qualArea[0] *= 1.8; // an interfering ion under qualifier 1
    }
    p.rtMs = (c.rtMin + run.rtShiftMin + rtJitter) * 60000.0;
    if (shifted) {
        p.rtMs += kIstdShiftSec * 1000.0;
    }
    p.sigmaMs = c.sigmaSec * 1000.0 * widthNoise;
    p.startMs = ScanAtOrAfter(p.rtMs - (manual ? 3.0 : 4.0) * p.sigmaMs);
    p.endMs = ScanAtOrBefore(p.rtMs + (manual ? 6.0 : 4.0) * p.sigmaMs);
    return p;
}

} // namespace

std::vector<std::vector<DemoPeak>> MakePeaks(const std::vector<DemoCompound>& compounds,
                                             const std::vector<DemoRun>& runs, std::uint64_t seed) {
    std::vector<std::vector<DemoPeak>> peaks(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const DemoRun& run = runs[r];
        for (std::size_t i = 0; i < compounds.size(); ++i) {
            const DemoCompound& c = compounds[i];
            const DemoCompound& istd =
                c.role == CompoundRole::Istd ? c : compounds[static_cast<std::size_t>(c.istdIndex)];
            DemoRandom rnd(seed, r + 1, i + 1, 4);
            const int index = static_cast<int>(i);
            const int istdIndex = c.role == CompoundRole::Istd ? index : c.istdIndex;
            peaks[r].push_back(
                MakePeak(c, istd, run, run.amount[i], run.features.manualIntegration == index,
                         run.features.qualifierOut == index, run.features.istdShifted == index,
                         run.features.istdSuppressed == istdIndex, rnd));
        }
    }
    return peaks;
}

} // namespace sorvane::demo
