// SPDX-License-Identifier: MIT
#include "DemoSignal.h"

#include "DemoRandom.h"

#include <algorithm>
#include <cmath>

namespace sorvane::demo {
namespace {

// Renders a run as a series of mass scans and measures the peaks again from the stored points.
// Each compound becomes a track with a time window, ions and Gaussian heights; a sweep over the
// scan times keeps the tracks whose window is open, merges their ions, adds noise and rounds to
// storable abundances. The same pass sums the integration windows, so the responses include the
// noise, rounding and overlap found in the scans. Full scans and selected-ion scans differ only in
// their grid, first compound and noise stream.
constexpr double kSqrt2Pi = 2.5066282746310002;

// One compound's ions in a run: baseline window, peak and integration window.
struct Track {
    // Index into model.compounds. It survives the sorting of the tracks and leads the sums back to
    // the right compound.
    int compound = 0;
    std::uint32_t blStart = 0;
    std::uint32_t blEnd = 0;
    std::array<int, 4> ions{};       // target, Q1, Q2, Q3 (whole m/z, 0 = none)
    std::array<double, 4> heights{}; // peak height per ion
    bool present = false;
    double rt = 0;
    double sigma = 0;
    std::uint32_t intStart = 0;
    std::uint32_t intEnd = 0;
};

// Times are in milliseconds, and last is itself scanned if the steps land on it. step must be
// above zero and last above first, since their difference is a divisor.
struct Grid {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t step;
    double gain; // peak scale (selected-ion scans are more sensitive)
    double baselineScale;
    bool background; // air and column bleed ions
};

std::vector<Track> MakeTracks(const DemoModel& model, std::size_t run, const Grid& grid,
                              double minRtMin) {
    std::vector<Track> tracks;
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        const DemoCompound& c = model.compounds[i];
        if (c.rtMin < minRtMin) {
            continue;
        }
        const DemoPeak& p = model.peaks[run][i];
        Track t;
        t.compound = static_cast<int>(i);
        const double centre = c.rtMin * 60000.0;
        // A peak moved far from its expected time (the shifted internal standard) widens the
        // stretch where its ions are recorded; any other stays at the expected time's window.
        const bool moved =
            p.present && std::fabs(p.rtMs - centre) > kBaselineHalfWidthMin * 30000.0;
        // The 30000 in the test is half a minute, so a peak counts as moved once it is off by more
        // than half of the window's half width.
        const double from = moved ? std::min(centre, p.rtMs) : centre;
        const double to = moved ? std::max(centre, p.rtMs) : centre;
        // The result is unsigned, so the earliest time must lie at least kBaselineHalfWidthMin
        // after the start of the run.
        t.blStart = static_cast<std::uint32_t>(from - kBaselineHalfWidthMin * 60000.0);
        t.blEnd = static_cast<std::uint32_t>(to + kBaselineHalfWidthMin * 60000.0);
        t.ions = {c.quantIon, c.qualIon[0], c.qualIon[1], c.qualIon[2]};
        t.present = p.present;
        if (p.present) {
            // Turns an area into a height such that the plain sum over the scans gives the area
            // back, times gain. With a step of 500 ms and a sigma of 1500 ms the factor is 0.133:
            // an area of 100000 becomes a height of about 13300.
            const double scale = grid.gain * grid.step / (p.sigmaMs * kSqrt2Pi);
            t.heights = {p.area * scale, p.qualArea[0] * scale, p.qualArea[1] * scale,
                         p.qualArea[2] * scale};
            t.rt = p.rtMs;
            t.sigma = p.sigmaMs;
            t.intStart = p.startMs;
            t.intEnd = p.endMs;
        }
        tracks.push_back(t);
    }
    // Render opens the tracks with a single forward index, which works only if they are ordered by
    // window start. The stable sort keeps compound order among equal starts, so the output is
    // reproducible.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const Track& a, const Track& b) { return a.blStart < b.blStart; });
    return tracks;
}

// Baseline and peak stay apart because shared ions add their peaks but not their baselines, and
// because the noise weighs the two differently.
struct Contribution {
    int mz;
    double baseline;
    double peak;
};

// The points must be in rising mass order for the binary search. An ion that was not recorded in
// the scan counts as zero.
std::uint32_t FindStored(const std::vector<DemoPoint>& points, int mz) {
    const auto mass = static_cast<std::uint16_t>(mz * 20);
    auto it = std::lower_bound(points.begin(), points.end(), mass,
                               [](const DemoPoint& p, std::uint16_t m) { return p.mass < m; });
    return it != points.end() && it->mass == mass ? it->abundance : 0;
}

DemoRendered Render(const DemoModel& model, std::size_t run, const Grid& grid, double minRtMin,
                    std::uint64_t purpose) {
    const std::vector<Track> tracks = MakeTracks(model, run, grid, minRtMin);
    // One stream serves the whole run, drawn in scan and mass order, so adding or removing a point
    // changes the noise of those after it.
    DemoRandom noise(model.options.seed, run + 1, 0, purpose);
    DemoRendered out;
    // Integration sums per compound and ion, and the number of scans summed.
    std::vector<std::array<double, 4>> sums(model.compounds.size());
    std::vector<int> counts(model.compounds.size(), 0);

    std::vector<const Track*> active;
    std::size_t next = 0;
    std::vector<Contribution> parts;
    const double span = static_cast<double>(grid.last - grid.first);
    for (std::uint32_t t = grid.first; t <= grid.last; t += grid.step) {
        // Opening comes before closing, and a window includes both of its end times. The pointers
        // stay valid because tracks is not changed after this.
        while (next < tracks.size() && tracks[next].blStart <= t) {
            active.push_back(&tracks[next++]);
        }
        std::erase_if(active, [t](const Track* k) { return k->blEnd < t; });

        parts.clear();
        if (grid.background) {
            // Runs from 0 to 1 over the run, so the bleed rises with its square: ion 207 starts at
            // 150, is at 775 halfway and ends at 2650.
            const double f = (t - grid.first) / span;
            parts.push_back({44, 600.0, 0.0});
            parts.push_back({207, 150.0 + 2500.0 * f * f, 0.0});
            parts.push_back({281, 80.0 + 1200.0 * f * f, 0.0});
        }
        for (const Track* k : active) {
            const double d = t - k->rt;
            const bool onPeak = k->present && std::fabs(d) < 8.0 * k->sigma;
            // The onPeak test also keeps an absent peak, whose sigma is zero, out of the division.
            const double shape = onPeak ? std::exp(-d * d / (2.0 * k->sigma * k->sigma)) : 0.0;
            for (int s = 0; s < 4; ++s) {
                if (k->ions[s] > 0) {
                    parts.push_back({k->ions[s], BaselineLevel(k->ions[s]) * grid.baselineScale,
                                     k->heights[s] * shape});
                }
            }
        }
        // The merge below needs equal ions side by side, and FindStored needs the finished points
        // in mass order.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const Contribution& a, const Contribution& b) { return a.mz < b.mz; });
        DemoScan scan;
        scan.rtMs = t;
        for (std::size_t i = 0; i < parts.size();) {
            // Ions shared by neighbouring compounds: one baseline, the peaks add up.
            double baseline = parts[i].baseline;
            double peak = 0;
            const int mz = parts[i].mz;
            for (; i < parts.size() && parts[i].mz == mz; ++i) {
                peak += parts[i].peak;
            }
            // A baseline of 500 under a peak of 100000 gives a deviation of 30 + 400 = 430. Noise
            // can push a value below zero, which StoredAbundance clamps.
            const double sd = 0.06 * baseline + 0.004 * peak;
            scan.points.push_back({static_cast<std::uint16_t>(mz * 20),
                                   StoredAbundance(baseline + peak + noise.Normal(0.0, sd))});
        }
        // Runs only once the scan's points are complete, and reads the stored abundances. A shared
        // ion adds its whole abundance to each compound that has it.
        for (const Track* k : active) {
            if (k->present && t >= k->intStart && t <= k->intEnd) {
                for (int s = 0; s < 4; ++s) {
                    sums[k->compound][s] +=
                        k->ions[s] > 0 ? FindStored(scan.points, k->ions[s]) : 0;
                }
                ++counts[k->compound];
            }
        }
        out.scans.push_back(std::move(scan));
    }

    out.measured.resize(model.compounds.size());
    for (const Track& k : tracks) {
        DemoMeasured& m = out.measured[k.compound];
        m.baseline = BaselineLevel(k.ions[0]) * grid.baselineScale;
        for (int q = 0; q < 3; ++q) {
            m.qualBaseline[q] =
                k.ions[q + 1] > 0 ? BaselineLevel(k.ions[q + 1]) * grid.baselineScale : 0.0;
        }
        if (!k.present) {
            continue;
        }
        const int n = counts[k.compound];
        // The sums include the baseline, so it is taken off once per scan: 125000 over 40 scans
        // with a baseline of 500 leaves 105000.
        m.response = sums[k.compound][0] - m.baseline * n;
        for (int q = 0; q < 3; ++q) {
            m.qualResp[q] = k.ions[q + 1] > 0 ? sums[k.compound][q + 1] - m.qualBaseline[q] * n : 0;
        }
    }
    return out;
}

} // namespace

// Rounds to what a 14-bit mantissa with a power-of-eight exponent can hold. Values up to 16383
// stay exact; 200003 is divided twice to 3125 and comes back as 3125 * 64 = 200000.
std::uint32_t StoredAbundance(double value) {
    const double clamped =
        std::clamp(std::nearbyint(value), 0.0, static_cast<double>(kMaxAbundance));
    auto a = static_cast<std::uint32_t>(clamped);
    int e = 0;
    while (a > 16383) {
        a /= 8;
        ++e;
    }
    return a << (3 * e);
}

DemoRendered RenderRun(const DemoModel& model, std::size_t run) {
    return Render(model, run, {kFirstScanMs, kLastScanMs, kScanIntervalMs, 1.0, 1.0, true}, 0.0, 5);
}

DemoRendered RenderSimRun(const DemoModel& model, std::size_t run) {
    DemoRendered sim = Render(model, run, {810000, kLastScanMs, 250, 4.0, 0.5, false}, 14.5, 6);
    // The selected-ion scans have a different gain and baseline, so their sums are dropped, and
    // measured must not be indexed in this result.
    sim.measured.clear();
    return sim;
}

} // namespace sorvane::demo
