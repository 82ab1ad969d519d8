// SPDX-License-Identifier: MIT
#include "standin/StandinQuant.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvane::standin {

namespace {

// Reads one ion's trace from a data file, turns it into baseline-corrected peak areas, and derives
// the calibration and internal standard links that convert areas into amounts. FindPeak and
// IntegrateWindow both extract the trace with this margin of 30 s on either side, so that the
// median reflects the baseline rather than the peak; the first locates a peak, the second sums a
// window its caller gives. FitCalibration takes an index of the kind IstdLinks yields, and a fit
// made on ratios to a standard must later be applied to ratios too.
constexpr std::uint32_t kBaselineMarginMs = 30000;

struct Trace {
    std::vector<std::uint32_t> time;
    std::vector<double> value;
};

Trace Extract(const TDataMs& ms, int mz, std::int64_t loMs, std::int64_t hiMs) {
    Trace t;
    if (ms.NumSpectra() <= 0) {
        return t;
    }
    // The margin can push the start below zero: a window from 10000 ms asks for -20000 ms, which
    // becomes 0 here.
    const int first = ms.GetNearestScan(std::max<std::int64_t>(loMs, 0));
    const int last = ms.GetNearestScan(hiMs);
    try {
        for (int s = std::max(first, 0); s <= last && s < ms.NumSpectra(); ++s) {
            t.time.push_back(ms.RetTime(s));
            t.value.push_back(ms.IonAbundance(s, mz));
        }
    } catch (const std::exception&) {
        // a damaged scan ends the trace: the integrator works with what it could read
    }
    return t;
}

// Takes a copy because nth_element reorders it. An even count gives the upper middle value, not a
// mean: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Baseline (median) and its noise (scaled median absolute deviation).
std::pair<double, double> BaselineAndNoise(const std::vector<double>& values) {
    const double base = Median(values);
    std::vector<double> dev;
    dev.reserve(values.size());
    for (double v : values) {
        dev.push_back(std::fabs(v - base));
    }
    // The factor makes the median deviation comparable to a standard deviation for Gaussian noise.
    // For 10, 12, 11, 50, 9 the base is 11 and the median deviation 1, so the noise is 1.4826; the
    // outlier 50 moves neither.
    return {base, 1.4826 * Median(dev)};
}

double Area(const Trace& t, std::uint32_t startMs, std::uint32_t endMs, double baseline) {
    double area = 0;
    for (std::size_t i = 0; i < t.time.size(); ++i) {
        if (t.time[i] >= startMs && t.time[i] <= endMs) {
            // A plain sum over scans, not multiplied by scan spacing, so areas depend on the scan
            // rate. Values below the baseline subtract.
            area += t.value[i] - baseline;
        }
    }
    return area;
}

} // namespace

IonPeak FindPeak(const TDataMs& ms, int mz, std::uint32_t loMs, std::uint32_t hiMs) {
    IonPeak p;
    const Trace t = Extract(ms, mz, static_cast<std::int64_t>(loMs) - kBaselineMarginMs,
                            static_cast<std::int64_t>(hiMs) + kBaselineMarginMs);
    // The trace size stands for "no apex yet". Only scans inside the requested window compete, not
    // those in the margin, and the first of equal maxima wins.
    std::size_t apex = t.time.size();
    for (std::size_t i = 0; i < t.time.size(); ++i) {
        if (t.time[i] >= loMs && t.time[i] <= hiMs &&
            (apex == t.time.size() || t.value[i] > t.value[apex])) {
            apex = i;
        }
    }
    if (apex == t.time.size()) {
        return p;
    }
    const auto [base, noise] = BaselineAndNoise(t.value);
    const double height = t.value[apex] - base;
    // The height must exceed six times the noise and at least 20: noise 2 gives a limit of 20,
    // noise 5 one of 30. A peak exactly at the limit is rejected.
    if (height <= std::max(6.0 * noise, 20.0)) {
        return p;
    }
    // Gaussian peak: the width at half height gives sigma; the peak spans apex ± 4 sigma.
    const double half = base + height / 2.0;
    std::size_t a = apex;
    while (a > 0 && t.value[a - 1] > half) {
        --a;
    }
    std::size_t b = apex;
    while (b + 1 < t.time.size() && t.value[b + 1] > half) {
        ++b;
    }
    // Interpolates the time at which the trace passes half height between two neighbouring scans.
    // With half at 60, a value of 80 at 1000 ms and 40 at 1200 ms give 1100 ms.
    const auto crossing = [&](std::size_t in, std::size_t out) {
        const double v0 = t.value[in];
        const double v1 = t.value[out];
        const double f = v0 == v1 ? 0.0 : (v0 - half) / (v0 - v1);
        return double(t.time[in]) + f * (double(t.time[out]) - double(t.time[in]));
    };
    // Where the trace ends before falling to half height, its edge scan serves as the crossing.
    const double left = a > 0 ? crossing(a, a - 1) : double(t.time[a]);
    const double right = b + 1 < t.time.size() ? crossing(b, b + 1) : double(t.time[b]);
    // A Gaussian is 2.3548 sigma wide at half height, so a width of 2355 ms gives about 1000 ms
    // and bounds near 4000 ms either side of the apex. The floor of 1 ms keeps sigma positive.
    const double sigma = std::max((right - left) / 2.3548, 1.0);
    const double apexMs = double(t.time[apex]);
    while (a > 0 && double(t.time[a - 1]) >= apexMs - 4.0 * sigma) {
        --a;
    }
    while (b + 1 < t.time.size() && double(t.time[b + 1]) <= apexMs + 4.0 * sigma) {
        ++b;
    }
    p.found = true;
    p.apexMs = t.time[apex];
    p.startMs = t.time[a];
    p.endMs = t.time[b];
    p.baseline = base;
    p.area = Area(t, p.startMs, p.endMs, base);
    return p;
}

// Applies no height test: found only says that scans were read, and the area can be zero or
// negative. The reported bounds are the caller's times, not scan times.
IonPeak IntegrateWindow(const TDataMs& ms, int mz, std::uint32_t startMs, std::uint32_t endMs) {
    IonPeak p;
    const Trace t = Extract(ms, mz, static_cast<std::int64_t>(startMs) - kBaselineMarginMs,
                            static_cast<std::int64_t>(endMs) + kBaselineMarginMs);
    p.found = !t.time.empty();
    p.startMs = startMs;
    p.endMs = endMs;
    p.baseline = BaselineAndNoise(t.value).first;
    p.area = Area(t, startMs, endMs, p.baseline);
    return p;
}

void FitCalibration(const TQuant_QDB_MemMap& method, int index, int istd, TQuant_Results& out) {
    const TQuant_CpndEntry& e = method.dbRec[static_cast<std::size_t>(index)];
    std::vector<double> x;
    std::vector<double> y;
    for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
        const auto& lv = e.calib_level_info[l];
        // Filled before the standard is looked at, so a level left out of the fit below still gets
        // its response factor.
        out.rf.Edit()[l] = lv.conc > 0 && lv.response > 0 ? lv.response / lv.conc : 0.0;
        double xc = lv.conc;
        double yc = lv.response;
        if (istd >= 0) {
            const auto& il = method.dbRec[static_cast<std::size_t>(istd)].calib_level_info[l];
            if (il.conc <= 0 || il.response <= 0) {
                continue;
            }
            xc /= il.conc;
            yc /= il.response;
        }
        if (lv.conc > 0 && lv.response > 0) {
            x.push_back(xc);
            y.push_back(yc);
        }
    }
    out.coeff = {0.0, 0.0, 0.0};
    out.rho = 0;
    const double n = static_cast<double>(x.size());
    if (x.empty()) {
        return;
    }
    // Type 1, or a single usable level, gives a line through the origin whose slope is the mean of
    // y/x. The division holds because only positive concentrations were collected.
    if (e.curvefit_type == 1 || x.size() < 2) {
        double sum = 0;
        double sq = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sum += y[i] / x[i];
        }
        const double mean = sum / n;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sq += (y[i] / x[i] - mean) * (y[i] / x[i] - mean);
        }
        out.coeff = {0.0, mean, 0.0};
        // In this branch rho is the relative standard deviation in percent: factors 2 and 4 have
        // mean 3 and deviation 1.414, giving 47.1. The straight-line branch stores r squared
        // instead.
        out.rho = x.size() > 1 && mean != 0 ? std::sqrt(sq / (n - 1)) / mean * 100.0 : 0.0;
        return;
    }
    double mx = 0;
    double my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // With the same x at each level no slope exists; the coefficients stay zero, which Amounts
    // turns into an amount of 0.
    if (sxx == 0) {
        return;
    }
    const double c1 = sxy / sxx;
    out.coeff = {my - c1 * mx, c1, 0.0};
    out.rho = syy == 0 ? 1.0 : sxy * sxy / (sxx * syy);
}

std::vector<int> IstdLinks(const TQuant_QDB_MemMap& method,
                           const TQuant_RsltFile_MemMap* previous) {
    const std::size_t n = method.dbRec.size();
    std::vector<int> links(n, -1);
    // Links are taken over by position, hence the equal count; an index outside the method becomes
    // -1.
    if (previous != nullptr && previous->mainResults.size() == n) {
        for (std::size_t i = 0; i < n; ++i) {
            const int k = previous->mainResults[i]->rslt.istdCpndLocation;
            links[i] = k >= 0 && static_cast<std::size_t>(k) < n ? k : -1;
        }
        return links;
    }
    auto isIstd = [&](std::size_t i) {
        return method.dbRec[i].istd_peak_ >= 1 && method.dbRec[i].istd_peak_ <= 999;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (isIstd(i)) {
            continue;
        }
        // Compounds at 300000 ms with standards at 290000 and 320000 ms link to the first. On
        // equal distance the lower index stays, and without any standard the link remains -1.
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < n; ++k) {
            const double d = std::fabs(double(method.dbRec[k].target_signal.actual_rt) -
                                       double(method.dbRec[i].target_signal.actual_rt));
            if (isIstd(k) && d < best) {
                best = d;
                links[i] = static_cast<int>(k);
            }
        }
    }
    return links;
}

} // namespace sorvane::standin
