// SPDX-License-Identifier: MIT
#include "columns/QcCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>

#include "platform/Text.h"

namespace sorvane {

namespace {

// Tests the runs of a data set against the QC rules and words the outcome. CheckQc builds a
// Checker, whose constructor settles the order of the runs and the longest compound list; Run then
// calls one method per enabled rule, the two internal-standard rules sharing one. These methods
// read compounds through At and collect flags and notes in one shared result, which Run sorts
// before handing it out. Infinity stands for a missing number or an open limit, so the tests and
// the number text ask Finite first. The functions after the class turn a flag's numbers into text.
bool Finite(double v) {
    return std::isfinite(v);
}

// A measure on a limit passes; the tolerance keeps a value computed exactly on a limit (20.0 %
// from 60 against 50) from failing by a rounding step.
bool Outside(double measure, double low, double high) {
    // The tolerance grows with the limit but has a floor: a limit of 200 gives 2e-7, a limit of 0
    // gives 1e-9.
    const auto eps = [](double limit) { return 1e-9 * std::max(1.0, std::fabs(limit)); };
    // An infinite limit is open and drops out before its tolerance is worked out. A NaN measure
    // fails both comparisons and raises no flag, while an infinite one exceeds a finite high
    // limit.
    return (Finite(low) && measure < low - eps(low)) ||
           (Finite(high) && measure > high + eps(high));
}

class Checker {
  public:
    Checker(const std::vector<TQcRun>& runs, const TQcRules& rules) : runs_(runs), rules_(rules) {
        order_.resize(runs.size());
        std::iota(order_.begin(), order_.end(), 0);
        // A single run without a time puts the whole set in position order, as its 0 would
        // otherwise sort ahead of the dated runs. Runs with equal times keep their positions,
        // because the sort is stable.
        const bool timed =
            std::all_of(runs.begin(), runs.end(), [](const TQcRun& r) { return r.acqTime > 0; });
        if (timed) {
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
                return runs[static_cast<std::size_t>(a)].acqTime <
                       runs[static_cast<std::size_t>(b)].acqTime;
            });
        }
        // Runs may hold lists of different lengths: the loops over compounds go up to the longest,
        // and At answers null past the end of a shorter one.
        for (const TQcRun& run : runs) {
            compounds_ = std::max(compounds_, static_cast<int>(run.compounds.size()));
        }
    }

    TQcResult Run() {
        if (rules_.IsEnabled(TQcRule::IstdResponse) || rules_.IsEnabled(TQcRule::IstdRetention)) {
            InternalStandards();
        }
        if (rules_.IsEnabled(TQcRule::ContinuingCalibration)) {
            ContinuingCalibration();
        }
        if (rules_.IsEnabled(TQcRule::InitialCalibration)) {
            InitialCalibration();
        }
        if (rules_.IsEnabled(TQcRule::Blank)) {
            Blanks();
        }
        if (rules_.IsEnabled(TQcRule::SurrogateRecovery)) {
            Surrogates();
        }
        if (rules_.IsEnabled(TQcRule::Qualifier)) {
            Qualifiers();
        }
        // The methods above append their flags rule by rule and in acquisition order. Sorting by
        // position in the input, then compound, then rule gives the order that the lookups of
        // TQcFlagList depend on.
        std::stable_sort(result_.flags.begin(), result_.flags.end(),
                         [](const TQcFlag& a, const TQcFlag& b) {
                             if (a.run != b.run) {
                                 return a.run < b.run;
                             }
                             if (a.compound != b.compound) {
                                 return a.compound < b.compound;
                             }
                             return a.rule < b.rule;
                         });
        // Moving the member out saves a copy but leaves the object spent, so Run is good for one
        // call per Checker.
        return std::move(result_);
    }

  private:
    // Only the compound index is range-checked; the run must be a valid index, as the entries of
    // order_ are. Null covers both an index past the list and a compound the run does not hold, so
    // callers need one test.
    const TQcCompound* At(int run, int compound) const {
        const auto& list = runs_[static_cast<std::size_t>(run)].compounds;
        if (compound < 0 || compound >= static_cast<int>(list.size())) {
            return nullptr;
        }
        const TQcCompound& c = list[static_cast<std::size_t>(compound)];
        return c.present ? &c : nullptr;
    }
    TQcRunType Type(int run) const { return runs_[static_cast<std::size_t>(run)].type; }
    const std::string& Name(int run) const { return runs_[static_cast<std::size_t>(run)].name; }

    // Comparing the finished line keeps repeats out: ten runs with the same unspiked surrogate
    // leave one note, while texts that name different runs or compounds each stay.
    void Note(TQcRule rule, const std::string& text) {
        const std::string line = std::string(QcRuleTitle(rule)) + ": " + text + "; not checked";
        if (std::find(result_.notes.begin(), result_.notes.end(), line) == result_.notes.end()) {
            result_.notes.push_back(line);
        }
    }

    void Add(TQcFlag flag) { result_.flags.push_back(std::move(flag)); }

    bool IsTarget(const TQcCompound& c) const {
        return !c.isIstd && !rules_.IsSurrogate(c.name, c.typeText);
    }

    // What an internal standard is compared with. Both places that build one require a response
    // above 0, which CheckIstd relies on to divide by it; an infinite rtMin switches the retention
    // test off.
    struct Reference {
        double response = kQcMissing;
        double rtMin = kQcMissing;
        std::string text;
    };

    // The mean of an internal standard's responses (and retention times) in the calibration
    // runs; none when no calibration run holds it.
    std::optional<Reference> CalibrationMean(int compound) const {
        double response = 0;
        double rt = 0;
        int n = 0;
        int nRt = 0;
        for (int r : order_) {
            const TQcCompound* c = At(r, compound);
            if (Type(r) == TQcRunType::Calibration && c && c->response > 0) {
                response += c->response;
                ++n;
                // Retention times have their own count, so a run without one does not pull the
                // mean down: 5.0 and 0 average to 5.0, not 2.5.
                if (c->rtMin > 0) {
                    rt += c->rtMin;
                    ++nRt;
                }
            }
        }
        if (n == 0) {
            return std::nullopt;
        }
        return Reference{response / n, nRt ? rt / nRt : kQcMissing,
                         "mean of " + std::to_string(n) + " calibration run" + (n == 1 ? "" : "s")};
    }

    void InternalStandards() {
        std::vector<int> istds;
        // One run that marks the compound is enough to treat it as an internal standard in the
        // whole set; the break keeps its index from being listed twice.
        for (int k = 0; k < compounds_; ++k) {
            for (int r : order_) {
                if (const TQcCompound* c = At(r, k); c && c->isIstd) {
                    istds.push_back(k);
                    break;
                }
            }
        }
        const bool response = rules_.IsEnabled(TQcRule::IstdResponse);
        const bool retention = rules_.IsEnabled(TQcRule::IstdRetention);
        if (istds.empty()) {
            for (TQcRule rule : {TQcRule::IstdResponse, TQcRule::IstdRetention}) {
                if (rules_.IsEnabled(rule)) {
                    Note(rule, "the method has no internal standard");
                }
            }
            return;
        }
        // Each run is compared with the most recent continuing-calibration run before it that
        // holds the internal standard, else with the mean of the calibration runs: one pass in
        // acquisition order per internal standard.
        for (int k : istds) {
            const std::optional<Reference> mean = CalibrationMean(k);
            std::optional<Reference> lastCheck;
            for (int r : order_) {
                const TQcCompound* c = At(r, k);
                // Calibration runs supply the mean and are not compared themselves.
                if (Type(r) == TQcRunType::Calibration || !c) {
                    continue;
                }
                // A check run is compared with the one before it; the runs after it with it.
                CheckIstd(r, k, *c, lastCheck ? lastCheck : mean, response, retention);
                // Updated after the comparison, or a check run would be measured against itself
                // and come out at 100 %. One with a response of 0 is passed over, since later runs
                // divide by the reference; the earlier reference then stays in force.
                if (Type(r) == TQcRunType::Qc && c->response > 0) {
                    lastCheck = Reference{c->response, c->rtMin > 0 ? c->rtMin : kQcMissing,
                                          "continuing calibration " + Name(r)};
                }
            }
        }
    }

    void CheckIstd(int r, int k, const TQcCompound& c, const std::optional<Reference>& ref,
                   bool response, bool retention) {
        // Reached when no check run before this one and no calibration run has a response above 0
        // for the compound.
        if (!ref) {
            for (TQcRule rule : {TQcRule::IstdResponse, TQcRule::IstdRetention}) {
                if (rules_.IsEnabled(rule)) {
                    Note(rule, "no calibration run in the data set holds " + c.name);
                }
            }
            return;
        }
        if (response) {
            // 45000 against 100000 gives 45 %, which is flagged under a low limit of 50. A
            // response of 0 gives 0 %.
            const double m = c.response / ref->response * 100.0;
            if (Outside(m, rules_.IstdResponseLow, rules_.IstdResponseHigh)) {
                Add({r, k, TQcRule::IstdResponse, c.response, ref->response, ref->text, m,
                     rules_.IstdResponseLow, rules_.IstdResponseHigh});
            }
        }
        // A retention time of 0 means not found; without this test it would count as a shift by
        // the whole reference time.
        if (retention && c.rtMin > 0 && Finite(ref->rtMin)) {
            // Minutes become signed seconds: 5.25 against 5.00 gives 15, and an earlier peak gives
            // a negative shift.
            const double shift = (c.rtMin - ref->rtMin) * 60.0;
            const double limit = rules_.IstdRetentionShift;
            if (Outside(shift, -limit, limit)) {
                Add({r, k, TQcRule::IstdRetention, c.rtMin, ref->rtMin, ref->text, shift, -limit,
                     limit});
            }
        }
    }

    void ContinuingCalibration() {
        const double limit = rules_.CcvMaxDeviation;
        for (int r : order_) {
            if (Type(r) != TQcRunType::Qc) {
                continue;
            }
            // Kept per run, so that each check run without a usable expected amount gets its own
            // note instead of passing silently.
            bool anyExpected = false;
            for (int k = 0; k < compounds_; ++k) {
                const TQcCompound* c = At(r, k);
                // Dropping missing, zero and negative expected amounts here also protects the
                // division below. Surrogates and internal standards are left out by IsTarget.
                if (!c || !IsTarget(*c) || !Finite(c->expected) || c->expected <= 0) {
                    continue;
                }
                anyExpected = true;
                // The deviation is signed: 60 found for 50 expected gives 20 %, and a compound
                // with an amount of 0 gives -100 %.
                const double m = (c->amount - c->expected) / c->expected * 100.0;
                if (Outside(m, -limit, limit)) {
                    Add({r, k, TQcRule::ContinuingCalibration, c->amount, c->expected,
                         "expected amount", m, -limit, limit});
                }
            }
            if (!anyExpected) {
                Note(TQcRule::ContinuingCalibration,
                     Name(r) + " has no expected amounts (no calibration level)");
            }
        }
    }

    void InitialCalibration() {
        // The RSD is read from the last calibration run in order only; a compound that run does
        // not hold is not checked.
        int last = -1;
        for (int r : order_) {
            if (Type(r) == TQcRunType::Calibration) {
                last = r;
            }
        }
        if (last < 0) {
            Note(TQcRule::InitialCalibration, "no calibration runs in the data set");
            return;
        }
        for (int k = 0; k < compounds_; ++k) {
            const TQcCompound* c = At(last, k);
            // Surrogates are included here, as only internal standards are excluded. The low side
            // is open, so a small RSD passes.
            if (c && !c->isIstd && Finite(c->rsd) &&
                Outside(c->rsd, -kQcMissing, rules_.IcalMaxRsd)) {
                Add({last, k, TQcRule::InitialCalibration, c->rsd, kQcMissing,
                     "relative response factors of the calibration levels", c->rsd, -kQcMissing,
                     rules_.IcalMaxRsd});
            }
        }
    }

    void Blanks() {
        for (int r : order_) {
            if (Type(r) != TQcRunType::Blank) {
                continue;
            }
            for (int k = 0; k < compounds_; ++k) {
                const TQcCompound* c = At(r, k);
                if (!c || !IsTarget(*c)) {
                    continue;
                }
                const double limit = rules_.ReportingLimit(c->name);
                // The amount must lie above the reporting limit, not just reach it. An infinite
                // limit flags nothing, as Outside treats it as open.
                if (c->amount > 0 && Outside(c->amount, -kQcMissing, limit)) {
                    Add({r, k, TQcRule::Blank, c->amount, limit, "reporting limit", c->amount,
                         -kQcMissing, limit});
                }
            }
        }
    }

    void Surrogates() {
        for (int r : order_) {
            // Check runs and blanks are tested along with the samples; only calibration runs are
            // skipped.
            if (Type(r) == TQcRunType::Calibration) {
                continue;
            }
            for (int k = 0; k < compounds_; ++k) {
                const TQcCompound* c = At(r, k);
                if (!c || c->isIstd || !rules_.IsSurrogate(c->name, c->typeText)) {
                    continue;
                }
                // The negated comparison also catches NaN, which a plain test for zero or less
                // would let through to the division.
                if (!(c->spike > 0) || !Finite(c->spike)) {
                    Note(TQcRule::SurrogateRecovery, "no spiked amount for " + c->name);
                    continue;
                }
                // 40 found of 50 spiked is a recovery of 80 %; a surrogate with an amount of 0 has
                // 0 %.
                const double m = c->amount / c->spike * 100.0;
                if (Outside(m, rules_.SurrogateLow, rules_.SurrogateHigh)) {
                    Add({r, k, TQcRule::SurrogateRecovery, c->amount, c->spike, "spiked amount", m,
                         rules_.SurrogateLow, rules_.SurrogateHigh});
                }
            }
        }
    }

    // Covers runs of every type and internal standards as well. Only a status of 1 is flagged: 0,
    // 2 and the missing -1 pass.
    void Qualifiers() {
        for (int r : order_) {
            for (int k = 0; k < compounds_; ++k) {
                const TQcCompound* c = At(r, k);
                if (c && c->q == 1) {
                    // The measure 1 and the limits 2 and 2 are fixed values for the flag's record;
                    // Outside takes no part in this rule.
                    Add({r, k, TQcRule::Qualifier, 1, kQcMissing, "", 1, 2, 2});
                }
            }
        }
    }

    // Both references point at the caller's objects, so a Checker must not outlive them.
    const std::vector<TQcRun>& runs_;
    const TQcRules& rules_;
    // Indices into runs_ in the order the checks walk them. Flags store these indices, never the
    // place within order_.
    std::vector<int> order_;
    int compounds_ = 0;
    TQcResult result_;
};

} // namespace

std::string QcNumber(double v) {
    if (!Finite(v)) {
        return "-";
    }
    char text[64];
    if (std::fabs(v) >= 1000) {
        std::snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    // The decimals shrink as the number grows: 123.46 gives 123.5, 12.346 gives 12.35 and 1.2346
    // gives 1.235. Below 1 there are still three, so 0.0126 shows as 0.013.
    const double a = std::fabs(v);
    const int decimals = a >= 100 ? 1 : a >= 10 ? 2 : 3;
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // Zeros may go only after a decimal point, or 100 would become 1. Here 999.96 is printed as
    // 1000.0, then cut to 1000. and last to 1000.
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    // A tiny negative such as -0.0004 rounds to -0.000 and is cut down to -0, which is shown
    // without its sign.
    return s == "-0" ? "0" : s;
}

namespace {

std::string Num(double v) {
    return QcNumber(v);
}

} // namespace

// Text that matches none of the three names, empty text included, counts as a sample: it takes
// part in the internal-standard, surrogate and qualifier checks but in no check of its own type.
TQcRunType QcRunTypeOf(const std::string& runType) {
    const std::string_view t = platform::Trim(runType);
    if (platform::EqualsIgnoreCase(t, "Calibration")) {
        return TQcRunType::Calibration;
    }
    if (platform::EqualsIgnoreCase(t, "QC")) {
        return TQcRunType::Qc;
    }
    if (platform::EqualsIgnoreCase(t, "Blank")) {
        return TQcRunType::Blank;
    }
    return TQcRunType::Sample;
}

TQcResult CheckQc(const std::vector<TQcRun>& runs, const TQcRules& rules) {
    return Checker(runs, rules).Run();
}

std::string QcMeasureUnit(TQcRule rule) {
    switch (rule) {
    case TQcRule::IstdRetention:
        return "s";
    case TQcRule::Blank:
    case TQcRule::Qualifier:
        return "";
    default:
        return "%";
    }
}

std::string QcLimitsText(const TQcFlag& f) {
    const std::string unit = QcMeasureUnit(f.rule);
    // The space travels with the unit, so a rule without one leaves no trailing blank.
    const std::string u = unit.empty() ? "" : " " + unit;
    switch (f.rule) {
    case TQcRule::IstdResponse:
    case TQcRule::SurrogateRecovery:
        return Num(f.low) + u + " to " + Num(f.high) + u;
    case TQcRule::IstdRetention:
    case TQcRule::ContinuingCalibration:
        // One number is enough, as these two rules set the low limit to the negated high one.
        return "\u00b1" + Num(f.high) + u;
    case TQcRule::InitialCalibration:
    case TQcRule::Blank:
        return "at most " + Num(f.high) + u;
    case TQcRule::Qualifier:
        return "Q 2";
    }
    return {};
}

// Units are written out in each sentence rather than taken from QcMeasureUnit, so a change of unit
// has to be made in both.
std::string QcFlagText(const TQcFlag& f) {
    std::string t = std::string(QcRuleTitle(f.rule)) + ": ";
    const std::string ref = Num(f.reference) + " (" + f.referenceText + ")";
    switch (f.rule) {
    case TQcRule::IstdResponse:
        t += Num(f.value) + " is " + Num(f.measure) + " % of " + ref + "; limits " + Num(f.low) +
             " % to " + Num(f.high) + " %";
        break;
    case TQcRule::IstdRetention:
        t += Num(f.value) + " min is " + Num(f.measure) + " s from " + Num(f.reference) + " min (" +
             f.referenceText + "); limit \u00b1" + Num(f.high) + " s";
        break;
    case TQcRule::ContinuingCalibration:
        t += Num(f.value) + " found for " + Num(f.reference) + " expected, " + Num(f.measure) +
             " % off; limit \u00b1" + Num(f.high) + " %";
        break;
    case TQcRule::InitialCalibration:
        t += "the relative response factors of the calibration levels have an RSD of " +
             Num(f.measure) + " %; limit " + Num(f.high) + " %";
        break;
    case TQcRule::Blank:
        t += Num(f.value) + " detected, above the reporting limit " + Num(f.reference);
        break;
    case TQcRule::SurrogateRecovery:
        t += Num(f.value) + " found for " + Num(f.reference) + " spiked, a recovery of " +
             Num(f.measure) + " %; limits " + Num(f.low) + " % to " + Num(f.high) + " %";
        break;
    case TQcRule::Qualifier:
        t += "Q 1 (retention-time match only); the qualifier ions must match (Q 2)";
        break;
    }
    return t;
}

} // namespace sorvane
