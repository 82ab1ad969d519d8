// SPDX-License-Identifier: MIT
// The QC rules over runs built in code: one table per rule, the limits themselves included, and
// the notes of rules that lack a reference.  Expected measures are worked out here from the
// fixture's numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "columns/QcCheck.h"

namespace sorvane {
namespace {

// The method of the fixture: 0 internal standard, 1 target, 2 surrogate (by its type text).
constexpr int kIstd = 0;
// The constants are positions in TQcRun::compounds and also the values expected in
// TQcFlag::compound, so MakeRun must keep the same order.
constexpr int kTarget = 1;
constexpr int kSurrogate = 2;

TQcCompound Istd(double response, double rtMin = 10.0) {
    TQcCompound c;
    c.present = true;
    c.name = "Fluorobenzene";
    c.typeText = "ISTD";
    c.isIstd = true;
    c.response = response;
    c.rtMin = rtMin;
    c.amount = 25;
    c.q = 2;
    return c;
}

// Expected amount and deviation are missing unless given, which leaves the calibration rules
// nothing to judge. An amount of 0 also gives a response of 0 and a q of 0, the picture of a
// compound that was not found.
TQcCompound Target(double amount, double expected = kQcMissing, double rsd = kQcMissing) {
    TQcCompound c;
    c.present = true;
    c.name = "Benzene";
    c.typeText = "TARGET";
    c.response = amount * 100;
    c.rtMin = 8.0;
    c.amount = amount;
    c.expected = expected;
    c.rsd = rsd;
    c.q = amount > 0 ? 2 : 0;
    return c;
}

// Starts as a target and then takes its own name and type text; SURR is what brings it under the
// surrogate rule. A spike of 0 means that no spiked amount is known.
TQcCompound Surrogate(double amount, double spike = 50) {
    TQcCompound c = Target(amount, 50);
    c.name = "Toluene-d8";
    c.typeText = "SURR";
    c.spike = spike;
    return c;
}

// A run of the three compounds, acquired `minute` minutes into the day.
TQcRun MakeRun(const std::string& name, TQcRunType type, double minute, TQcCompound istd,
               TQcCompound target = Target(0), TQcCompound surrogate = Surrogate(50)) {
    // The default compounds raise no flag: a target that is not detected and a surrogate at 50 of
    // 50, a recovery of 100 %. A test then changes only what its rule looks at.
    TQcRun run;
    run.name = name;
    run.type = type;
    // A day has 1440 minutes, so minute 20 is about 45000.0139. A reference run is sought by this
    // time, not by its place in the list.
    run.acqTime = 45000.0 + minute / 1440.0;
    run.compounds = {std::move(istd), std::move(target), std::move(surrogate)};
    return run;
}

// Two calibration runs whose internal standard averages 1000 counts at 10.0 minutes.
std::vector<TQcRun> Calibrations() {
    return {MakeRun("CAL1", TQcRunType::Calibration, 0, Istd(900, 10.0)),
            MakeRun("CAL2", TQcRunType::Calibration, 10, Istd(1100, 10.0))};
}

std::vector<TQcFlag> FlagsOf(const TQcResult& result, TQcRule rule) {
    std::vector<TQcFlag> flags;
    std::copy_if(result.flags.begin(), result.flags.end(), std::back_inserter(flags),
                 [rule](const TQcFlag& f) { return f.rule == rule; });
    return flags;
}

// Switches off all rules but one, so that what a row does to other rules cannot disturb the count.
// The enum value is the index into Enabled; the limits keep their defaults.
TQcRules Only(TQcRule rule) {
    TQcRules rules;
    rules.Enabled.fill(false);
    rules.Enabled[static_cast<std::size_t>(rule)] = true;
    return rules;
}

// The meaning of value depends on the test: a response, a time in minutes, an amount or a
// percentage.
struct Case {
    const char* what;
    double value;
    bool flagged;
};

// The limits themselves still pass: against a mean of 1000, 500 and 2000 are accepted while 499
// and 2001 are flagged. A response of 0 is 0 % and must be flagged, not skipped as missing.
TEST(QcIstdResponse, SampleAgainstTheMeanOfTheCalibrationRuns) {
    const double mean = (900.0 + 1100.0) / 2;
    const Case cases[] = {{"exactly 50 %", 0.5 * mean, false},   {"just under 50 %", 499, true},
                          {"exactly 200 %", 2.0 * mean, false},  {"just over 200 %", 2001, true},
                          {"the reference itself", mean, false}, {"not found (0)", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runs = Calibrations();
        runs.push_back(MakeRun("S1", TQcRunType::Sample, 20, Istd(c.value)));
        const auto flags =
            FlagsOf(CheckQc(runs, Only(TQcRule::IstdResponse)), TQcRule::IstdResponse);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_EQ(flags[0].run, 2);
            EXPECT_EQ(flags[0].compound, kIstd);
            EXPECT_DOUBLE_EQ(flags[0].value, c.value);
            EXPECT_DOUBLE_EQ(flags[0].reference, mean);
            EXPECT_DOUBLE_EQ(flags[0].measure, c.value / mean * 100);
            EXPECT_EQ(flags[0].referenceText, "mean of 2 calibration runs");
        }
    }
}

TEST(QcIstdResponse, TheMostRecentContinuingCalibrationBeforeARunIsItsReference) {
    // The list order is CCV1, EARLY, LATE but the times are 30, 20 and 40, so the reference must
    // be found by time. 700 passes against 1000 (70 %) and fails against 1600 (43.75 %), which
    // leaves LATE, run 4, as the single flag.
    auto runs = Calibrations();
    // The check itself is compared with the calibration mean: 1600 is 160 %.
    runs.push_back(MakeRun("CCV1", TQcRunType::Qc, 30, Istd(1600)));
    runs.push_back(
        MakeRun("EARLY", TQcRunType::Sample, 20, Istd(700))); // before CCV1: 70 % of 1000
    runs.push_back(
        MakeRun("LATE", TQcRunType::Sample, 40, Istd(700))); // after CCV1: 43.75 % of 1600
    const auto result = CheckQc(runs, Only(TQcRule::IstdResponse));
    const auto flags = FlagsOf(result, TQcRule::IstdResponse);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].run, 4);
    EXPECT_DOUBLE_EQ(flags[0].reference, 1600);
    EXPECT_DOUBLE_EQ(flags[0].measure, 700.0 / 1600 * 100);
    EXPECT_EQ(flags[0].referenceText, "continuing calibration CCV1");
    EXPECT_TRUE(result.notes.empty());
}

TEST(QcIstdRules, MissingReferencesAreNotedOnceAndNothingIsGuessed) {
    struct MissingCase {
        const char* what;
        std::vector<TQcRun> runs;
        std::string note;
    };
    // MakeRun demands an internal standard, so a target fills that place until the next line
    // replaces the list with one lone target.
    TQcRun noIstd = MakeRun("S1", TQcRunType::Sample, 20, Target(3));
    noIstd.compounds = {Target(3)};
    TQcRun calNoIstd = noIstd;
    calNoIstd.type = TQcRunType::Calibration;
    const MissingCase cases[] = {
        {"no calibration runs",
         {MakeRun("S1", TQcRunType::Sample, 20, Istd(10)),
          MakeRun("S2", TQcRunType::Sample, 30, Istd(5000))},
         "Internal-standard response: no calibration run in the data set holds Fluorobenzene; "
         "not checked"},
        {"no internal standard",
         {calNoIstd, noIstd},
         "Internal-standard response: the method has no internal standard; not checked"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TQcResult result = CheckQc(c.runs, TQcRules{});
        EXPECT_TRUE(FlagsOf(result, TQcRule::IstdResponse).empty());
        EXPECT_TRUE(FlagsOf(result, TQcRule::IstdRetention).empty());
        // In the first case both samples lack the same reference, yet the note must appear once
        // and not once for each run. Other rules run too, so further notes are allowed.
        EXPECT_EQ(std::count(result.notes.begin(), result.notes.end(), c.note), 1);
    }
}

// The limit is 30 s, or 0.5 min, in either direction: 10.5 passes and 10.501 gives 30.06 s. A time
// of 0.0 means not found and is skipped here, as it would otherwise count as a shift of -600 s.
TEST(QcIstdRetention, ShiftInSecondsFromTheReference) {
    const Case cases[] = {{"30 s later", 10.5, false},         {"30.06 s later", 10.501, true},
                          {"30 s earlier", 9.5, false},        {"30.6 s earlier", 9.49, true},
                          {"not found (no time)", 0.0, false}, {"on time", 10.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runs = Calibrations();
        runs.push_back(MakeRun("S1", TQcRunType::Sample, 20, Istd(1000, c.value)));
        const auto flags =
            FlagsOf(CheckQc(runs, Only(TQcRule::IstdRetention)), TQcRule::IstdRetention);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_DOUBLE_EQ(flags[0].reference, 10.0);
            // The measure keeps its sign, -30.6 for 9.49. The comparison allows a tiny difference
            // because 10.501 has no exact binary form.
            EXPECT_NEAR(flags[0].measure, (c.value - 10.0) * 60, 1e-9);
            EXPECT_EQ(flags[0].high, 30);
        }
    }
}

// The deviation is relative to the expected 50: 60 is +20 % and passes, 60.5 is +21 % and fails.
// Unlike a missing retention time, an amount of 0 counts here, as -100 %.
TEST(QcContinuingCalibration, DeviationFromTheExpectedAmount) {
    const Case cases[] = {{"exactly +20 %", 60, false},    {"exactly -20 %", 40, false},
                          {"+21 %", 60.5, true},           {"-25 %", 37.5, true},
                          {"not found (-100 %)", 0, true}, {"on target", 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runs = Calibrations();
        runs.push_back(MakeRun("CCV1", TQcRunType::Qc, 20, Istd(1000), Target(c.value, 50)));
        const auto flags = FlagsOf(CheckQc(runs, Only(TQcRule::ContinuingCalibration)),
                                   TQcRule::ContinuingCalibration);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_EQ(flags[0].compound, kTarget);
            EXPECT_DOUBLE_EQ(flags[0].measure, (c.value - 50) / 50 * 100);
            EXPECT_DOUBLE_EQ(flags[0].reference, 50);
        }
    }
}

TEST(QcContinuingCalibration, OnlyTargetsOfCheckRunsWithAnExpectedAmount) {
    auto runs = Calibrations();
    // A sample far off its level, the surrogate of the check at 50 %: neither is this rule's.
    runs.push_back(MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Target(90, 50)));
    runs.push_back(MakeRun("CCV1", TQcRunType::Qc, 30, Istd(1000), Target(50, 50), Surrogate(25)));
    // The target has no expected amount, and the surrogate's 50 does not count, so CCV2 is named
    // in a note instead of being judged on its 90.
    runs.push_back(MakeRun("CCV2", TQcRunType::Qc, 40, Istd(1000), Target(90)));
    const auto result = CheckQc(runs, Only(TQcRule::ContinuingCalibration));
    EXPECT_TRUE(result.flags.empty());
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0], "Continuing-calibration check: CCV2 has no expected amounts (no "
                               "calibration level); not checked");
}

TEST(QcInitialCalibration, RelativeStandardDeviationOfTheResponseFactors) {
    const Case cases[] = {{"exactly 20 %", 20, false},
                          {"20.01 %", 20.01, true},
                          {"5 %", 5, false},
                          {"no factors", kQcMissing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three runs carry the same deviation for the target. The rule must still report it
        // once, and the sample must not be the run that gets the flag.
        std::vector<TQcRun> runs = {
            MakeRun("CAL1", TQcRunType::Calibration, 0, Istd(900), Target(5, 5, c.value)),
            MakeRun("CAL2", TQcRunType::Calibration, 10, Istd(1100), Target(50, 50, c.value)),
            MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Target(3, kQcMissing, c.value))};
        const auto flags =
            FlagsOf(CheckQc(runs, Only(TQcRule::InitialCalibration)), TQcRule::InitialCalibration);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_EQ(flags[0].run, 1); // the last calibration run carries it, once
            EXPECT_EQ(flags[0].compound, kTarget);
            EXPECT_DOUBLE_EQ(flags[0].measure, c.value);
        }
    }
}

TEST(QcInitialCalibration, WithoutCalibrationRunsItIsNoted) {
    const std::vector<TQcRun> runs = {
        MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Target(3, kQcMissing, 45))};
    const auto result = CheckQc(runs, Only(TQcRule::InitialCalibration));
    EXPECT_TRUE(result.flags.empty());
    EXPECT_EQ(result.notes, std::vector<std::string>{"Initial calibration: no calibration runs in "
                                                     "the data set; not checked"});
}

TEST(QcBlank, AmountAboveTheReportingLimit) {
    struct BlankCase {
        const char* what;
        double limitInFile; // < 0: the default (any detected amount)
        double amount;
        bool flagged;
    };
    const BlankCase cases[] = {{"nothing detected", -1, 0, false},
                               {"any detected amount", -1, 0.4, true},
                               {"exactly the compound's limit", 1.0, 1.0, false},
                               {"above the compound's limit", 1.0, 1.2, true}};
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.what);
        TQcRules rules = Only(TQcRule::Blank);
        // A negative limit in the table adds no entry, so the default applies and 0.4 is already
        // too much.
        if (c.limitInFile >= 0) {
            // The upper-case name has to match the fixture's Benzene, so limits are looked up
            // without regard to case.
            rules.ReportingLimits.push_back({"BENZENE", c.limitInFile});
        }
        auto runs = Calibrations();
        runs.push_back(MakeRun("BLK1", TQcRunType::Blank, 20, Istd(1000), Target(c.amount)));
        // This sample holds more than the blank in each row and must not be flagged, which shows
        // that the rule passes over samples.
        runs.push_back(MakeRun("S1", TQcRunType::Sample, 30, Istd(1000), Target(c.amount + 5)));
        const auto flags = FlagsOf(CheckQc(runs, rules), TQcRule::Blank);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_EQ(flags[0].run, 2);
            EXPECT_DOUBLE_EQ(flags[0].value, c.amount);
            EXPECT_DOUBLE_EQ(flags[0].reference, std::max(c.limitInFile, 0.0));
        }
    }
}

// Recovery is found over spiked: 35 of 50 is 70 % and 65 of 50 is 130 %, both still accepted. A
// surrogate that was not found has a recovery of 0 % and is flagged.
TEST(QcSurrogateRecovery, RecoveryOfTheSpikedAmount) {
    const Case cases[] = {{"exactly 70 %", 35, false}, {"exactly 130 %", 65, false},
                          {"60 %", 30, true},          {"131 %", 65.5, true},
                          {"not found", 0, true},      {"100 %", 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runs = Calibrations();
        runs.push_back(
            MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Target(0), Surrogate(c.value)));
        const auto flags =
            FlagsOf(CheckQc(runs, Only(TQcRule::SurrogateRecovery)), TQcRule::SurrogateRecovery);
        ASSERT_EQ(flags.size(), c.flagged ? 1u : 0u);
        if (c.flagged) {
            EXPECT_EQ(flags[0].compound, kSurrogate);
            EXPECT_DOUBLE_EQ(flags[0].measure, c.value / 50 * 100);
        }
    }
}

TEST(QcSurrogateRecovery, SurrogatesByNameOrTypeTextAndWithoutSpikeNoted) {
    TQcRules rules = Only(TQcRule::SurrogateRecovery);
    rules.Surrogates = {"benzene"}; // named in the rules file: the target counts as one too
    auto runs = Calibrations();
    // The target's place gets a surrogate with a spike of 50, and the two lines below give it back
    // the target's name and type text. Only its entry in Surrogates can then bring it under the
    // rule. The other surrogate has a spike of 0, so it gets a note and no percentage.
    runs.push_back(
        MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Surrogate(10), Surrogate(30, 0)));
    runs.back().compounds[kTarget].name = "Benzene";
    runs.back().compounds[kTarget].typeText = "TARGET";
    const auto result = CheckQc(runs, rules);
    const auto flags = FlagsOf(result, TQcRule::SurrogateRecovery);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].compound, kTarget);
    EXPECT_DOUBLE_EQ(flags[0].measure, 10.0 / 50 * 100);
    EXPECT_EQ(result.notes, std::vector<std::string>{"Surrogate recovery: no spiked amount for "
                                                     "Toluene-d8; not checked"});
}

TEST(QcQualifier, OnlyARetentionTimeMatchIsFlagged) {
    const struct {
        int q;
        bool flagged;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        std::vector<TQcRun> runs = {MakeRun("CAL1", TQcRunType::Calibration, 0, Istd(1000)),
                                    MakeRun("S1", TQcRunType::Sample, 20, Istd(1000), Target(4))};
        // q is set by hand in both runs because Target derives it from the amount and could not
        // give 1 or -1.
        runs[0].compounds[kTarget].q = c.q;
        runs[1].compounds[kTarget].q = c.q;
        const auto flags = FlagsOf(CheckQc(runs, Only(TQcRule::Qualifier)), TQcRule::Qualifier);
        EXPECT_EQ(flags.size(), c.flagged ? 2u : 0u); // calibration runs included
    }
}

TEST(QcCheck, FlagsComeByRunThenCompoundThenRuleAndDisabledRulesAreSilent) {
    auto runs = Calibrations();
    TQcCompound target = Target(0.5);
    target.q = 1;
    // BLK1 breaks five rules at once: the response is 10 % of 1000, the time is 60 s late, a blank
    // holds 0.5, q is 1, and the surrogate recovers 20 of 50, or 40 %.
    runs.push_back(MakeRun("BLK1", TQcRunType::Blank, 20, Istd(100, 11.0), target, Surrogate(20)));
    runs.push_back(MakeRun("S1", TQcRunType::Sample, 30, Istd(100)));
    // Positions in the list do not follow the acquisition order.
    std::swap(runs[0], runs[3]);
    const TQcResult all = CheckQc(runs, TQcRules{});
    std::vector<std::tuple<int, int, TQcRule>> got;
    for (const TQcFlag& f : all.flags) {
        got.emplace_back(f.run, f.compound, f.rule);
    }
    // Run 0 is S1 after the swap and comes before the blank although it was acquired later: list
    // position decides the order of the flags, while time decides the reference.
    const std::vector<std::tuple<int, int, TQcRule>> expected = {
        {0, kIstd, TQcRule::IstdResponse},  {2, kIstd, TQcRule::IstdResponse},
        {2, kIstd, TQcRule::IstdRetention}, {2, kTarget, TQcRule::Blank},
        {2, kTarget, TQcRule::Qualifier},   {2, kSurrogate, TQcRule::SurrogateRecovery}};
    EXPECT_EQ(got, expected);

    TQcRules none;
    none.Enabled.fill(false);
    const TQcResult silent = CheckQc(runs, none);
    EXPECT_TRUE(silent.flags.empty());
    EXPECT_TRUE(silent.notes.empty());
}

// Case and surrounding blanks are ignored, and a text that is not known, such as an empty one or
// Control, counts as a sample rather than as an error.
TEST(QcCheck, RunTypesOfTheSequence) {
    const std::pair<const char*, TQcRunType> cases[] = {{"Calibration", TQcRunType::Calibration},
                                                        {" calibration ", TQcRunType::Calibration},
                                                        {"QC", TQcRunType::Qc},
                                                        {"qc", TQcRunType::Qc},
                                                        {"Blank", TQcRunType::Blank},
                                                        {"Sample", TQcRunType::Sample},
                                                        {"", TQcRunType::Sample},
                                                        {"Control", TQcRunType::Sample}};
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(QcRunTypeOf(text), type) << text;
    }
}

TEST(QcFlagText, NamesTheRuleValueReferenceAndLimits) {
    auto runs = Calibrations();
    // Each of the three added runs breaks one rule: 412.5 of 1000 is 41.25 %, 62.5 against 50 is
    // 12.5 / 50 = 25 % off, and 30 of 50 is 60 %. S2 has CCV1 as its reference and equals it, so
    // its internal standard raises no flag.
    runs.push_back(MakeRun("S1", TQcRunType::Sample, 20, Istd(412.5)));
    runs.push_back(MakeRun("CCV1", TQcRunType::Qc, 30, Istd(1000), Target(62.5, 50)));
    runs.push_back(MakeRun("S2", TQcRunType::Sample, 40, Istd(1000), Target(0), Surrogate(30)));
    const TQcResult result = CheckQc(runs, TQcRules{});
    ASSERT_EQ(result.flags.size(), 3u);
    EXPECT_EQ(QcFlagText(result.flags[0]),
              "Internal-standard response: 412.5 is 41.25 % of 1000 (mean of 2 calibration "
              "runs); limits 50 % to 200 %");
    EXPECT_EQ(
        QcFlagText(result.flags[1]),
        "Continuing-calibration check: 62.5 found for 50 expected, 25 % off; limit \u00b120 %");
    EXPECT_EQ(QcFlagText(result.flags[2]),
              "Surrogate recovery: 30 found for 50 spiked, a recovery of 60 %; limits 70 % to "
              "130 %");
}

} // namespace
} // namespace sorvane
