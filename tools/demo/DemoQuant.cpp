// SPDX-License-Identifier: MIT
#include "DemoQuant.h"

#include "DemoRandom.h"

#include <cmath>
#include <numeric>

namespace sorvane::demo {
namespace {

// Turns the responses measured in the rendered runs into calibration curves, and those into one
// result per compound. A calibration gets its concentrations and responses first and is fitted
// afterwards, because a fit also reads the curve of the compound's internal standard, wherever
// that stands in the list. Quantitation inverts the fitted line on the ratio of target to internal
// standard and judges the hit by its qualifier ratios. Compounds, curves, measurements and peaks
// are matched by their position in model.compounds. A compound with a negative istdIndex is its
// own reference.
std::size_t IstdOf(const DemoModel& model, std::size_t i) {
    const int k = model.compounds[i].istdIndex;
    return k >= 0 ? static_cast<std::size_t>(k) : i;
}

// istd can be the same object as curve when a compound is its own reference. Only conc and
// response are read from it, so the order in which the curves are fitted does not matter.
void Fit(const DemoCompound& c, const DemoCurve& istd, DemoCurve& curve) {
    if (c.role == CompoundRole::Istd) {
        curve.coeff = {0.0, 1.0, 0.0};
        curve.rho = 0.0;
        return;
    }
    std::array<double, kLevels> x{};
    std::array<double, kLevels> y{};
    for (int i = 0; i < kLevels; ++i) {
        x[i] = curve.conc[i] / istd.conc[i];
        y[i] = curve.response[i] / istd.response[i];
    }
    const double n = kLevels;
    if (c.curveFit == 1) {
        std::array<double, kLevels> rrf{};
        for (int i = 0; i < kLevels; ++i) {
            rrf[i] = y[i] / x[i];
        }
        const double mean = std::accumulate(rrf.begin(), rrf.end(), 0.0) / n;
        double ss = 0;
        for (double v : rrf) {
            ss += (v - mean) * (v - mean);
        }
        curve.coeff = {0.0, mean, 0.0};
        // Sample deviation (n - 1) as a percentage of the mean. Five level factors of 0.8, 0.9,
        // 1.0, 1.1 and 1.2 have mean 1.0 and ss 0.1, so rho is 100 * sqrt(0.1 / 4) = 15.8.
        curve.rho = std::sqrt(ss / (n - 1)) / mean * 100.0;
        return;
    }
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / n;
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / n;
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (int i = 0; i < kLevels; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // The x ratios must differ between levels, or sxx is zero. The intercept then puts the line
    // through the point of means (mx, my).
    const double c1 = sxy / sxx;
    curve.coeff = {my - c1 * mx, c1, 0.0};
    curve.rho = sxy * sxy / (sxx * syy);
}

void FitAll(const DemoModel& model, DemoCalibration& cal) {
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        Fit(model.compounds[i], cal.curves[IstdOf(model, i)], cal.curves[i]);
    }
}

} // namespace

std::uint16_t RelResponse(double ratio) {
    return static_cast<std::uint16_t>(std::lround(ratio * 1000.0));
}

std::array<double, 2> QualifierLimits(const DemoCompound& compound, int q) {
    if (compound.qualIon[q] <= 0) {
        return {0.0, 0.0};
    }
    // Going through RelResponse gives the limits the same rounding as the stored ratio: 0.4567
    // becomes 0.457, and a share of 0.2 gives 0.3656 to 0.5484.
    const double expected = RelResponse(compound.qualRatio[q]) / 1000.0;
    const double share = kQualifierUncertaintyPct / 100.0;
    return {expected * (1.0 - share), expected * (1.0 + share)};
}

DemoCalibration BuildCalibration(const DemoModel& model,
                                 const std::vector<std::vector<DemoMeasured>>& standards) {
    DemoCalibration cal;
    cal.time = model.calibrated;
    cal.curves.resize(model.compounds.size());
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        DemoCurve& curve = cal.curves[i];
        curve.conc = model.compounds[i].levelConc;
        for (int level = 0; level < kLevels; ++level) {
            // The outer index is the level and the inner one the compound, so standards must be
            // ordered by level and each entry must cover the whole compound list.
            curve.response[level] = standards[level][i].response;
        }
    }
    FitAll(model, cal);
    return cal;
}

DemoCalibration PreviousCalibration(const DemoModel& model, const DemoCalibration& current) {
    DemoCalibration cal = current;
    cal.time = model.oldCalibrated;
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        // Each compound has its own stream, so its factors do not depend on how many compounds
        // come before it. Internal standards are scaled too, by their own draws, so the response
        // ratios move and the curves must be fitted again.
        DemoRandom rnd(model.options.seed, 0, i + 1, 7);
        for (double& r : cal.curves[i].response) {
            r *= rnd.Uniform(0.90, 0.97);
        }
    }
    FitAll(model, cal);
    return cal;
}

// Averages the deviations of the qualifier ratios, in percentage points, with a weight that grows
// with the expected ratio, and takes the result from 100. With one qualifier expected at 0.5 and
// measured at 0.4, l is ln 51 = 3.93, d is 7.26 and d / e is 14.5, which gives 85.
std::uint16_t QValue(const DemoCompound& compound, double response,
                     const std::array<double, 3>& qualResp) {
    double e = 0;
    double d = 0;
    for (int q = 0; q < 3; ++q) {
        if (compound.qualIon[q] <= 0 || response == 0) {
            continue;
        }
        const double expected = RelResponse(compound.qualRatio[q]) / 1000.0;
        const double measured = qualResp[q] / response;
        e += expected;
        const double l = std::log(100.0 * expected + 1.0);
        d += l * l * (std::fabs(expected - measured) * 100.0) / 21.3;
    }
    // Nothing to compare, for lack of qualifiers or because the response is zero, counts as a full
    // match.
    if (e == 0) {
        return 100;
    }
    const double q = std::nearbyint(100.0 - d / e);
    // The floor of 1 keeps a poor match apart from the 0 that Quantitate leaves on missing and
    // deleted hits.
    return static_cast<std::uint16_t>(q < 1.0 ? 1.0 : q);
}

std::vector<DemoQuantResult> Quantitate(const DemoModel& model, std::size_t run,
                                        const std::vector<DemoMeasured>& measured,
                                        const DemoCalibration& calibration) {
    const DemoRun& r = model.runs[run];
    std::vector<DemoQuantResult> out(model.compounds.size());
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        const DemoCompound& c = model.compounds[i];
        const DemoPeak& peak = model.peaks[run][i];
        const std::size_t k = IstdOf(model, i);
        const DemoPeak& istdPeak = model.peaks[run][k];
        DemoQuantResult& q = out[i];
        const double expected = c.rtMin * 60000.0;
        // The expected time follows the drift of the internal standard: if that elutes 1500 ms
        // late, a compound expected at 720000 ms is looked for at 721500. A missing standard, or a
        // compound that is its own reference, gives no shift.
        const double shift =
            k != i && istdPeak.present ? istdPeak.rtMs - model.compounds[k].rtMin * 60000.0 : 0.0;
        q.adjustedExpRtMs = static_cast<std::uint32_t>(std::lround(expected + shift));
        q.baseline = measured[i].baseline;
        q.qualBaseline = measured[i].qualBaseline;
        q.istdResponse = measured[k].response;
        // A compound without a peak still reports its expected time, baselines and internal
        // standard response; the other fields keep their zero defaults.
        if (!peak.present) {
            continue;
        }
        q.found = true;
        q.tgtRtMs = static_cast<std::uint32_t>(std::lround(peak.rtMs));
        q.startMs = peak.startMs;
        q.endMs = peak.endMs;
        q.response = measured[i].response;
        q.qualResp = measured[i].qualResp;
        if (c.role == CompoundRole::Istd) {
            q.respRatio = 1.0;
            q.amtRatio = 1.0;
            q.amount = kIstdConc;
        } else {
            const auto& coeff = calibration.curves[i].coeff;
            q.respRatio = q.response / q.istdResponse;
            // Inverts the calibration line: a response ratio of 1.3 with c0 = 0.1 and c1 = 2 gives
            // an amount ratio of 0.6.
            q.amtRatio = (q.respRatio - coeff[0]) / coeff[1];
            q.amount = q.amtRatio * kIstdConc;
        }
        bool inRange = true;
        for (int n = 0; n < 3; ++n) {
            const auto limits = QualifierLimits(c, n);
            const double ratio = q.qualResp[n] / q.response;
            // The limits themselves still pass, and a single qualifier outside them is enough to
            // lower the hit from 2 to 1.
            if (c.qualIon[n] > 0 && (ratio < limits[0] || ratio > limits[1])) {
                inRange = false;
            }
        }
        q.identifiedChemStation = inRange ? 2 : 1;
        q.qValueChemStation = QValue(c, q.response, q.qualResp);
        const int index = static_cast<int>(i);
        if (r.features.manualIntegration == index) {
            q.modified = 1;
            q.identifiedChemStation = 2;
        }
        // Must come after the manual integration step, so that deletion wins if both name the same
        // compound. found, the times and the baselines stay set.
        if (r.features.qdel == index) {
            // A deleted hit keeps its place but reports nothing.
            q.qdel = 1;
            q.identifiedChemStation = 0;
            q.qValueChemStation = 0;
            q.response = q.respRatio = q.amtRatio = q.amount = 0;
            q.qualResp = {};
        }
    }
    return out;
}

} // namespace sorvane::demo
