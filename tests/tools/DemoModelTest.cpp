// SPDX-License-Identifier: MIT
// The demo model: the method's compound list, the sequence with its review states, and the
// consistency of the peaks, the measurements and the calibration.
#include "demo/DemoModel.h"
#include "demo/DemoQuant.h"
#include "demo/DemoSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace sorvane::demo {
namespace {

// Checks the synthetic data set from its compound list to the amounts calculated at the end. The
// fixture's tests share one model built with the default options, while the others call the
// generators with their own sizes. RenderRun turns a run into measurements, those of the first
// kLevels runs feed BuildCalibration, and Quantitate applies that calibration to a run's own
// measurements. Peaks, measurements, results and true amounts are matched by their index in the
// compound list, so its order must be the same throughout.
int Find(const DemoModel& m, const std::string& name) {
    for (std::size_t i = 0; i < m.compounds.size(); ++i) {
        if (m.compounds[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The model is built once for the suite and handed out as a const reference, so no test can change
// what the next one sees.
class DemoModelTest : public ::testing::Test {
  protected:
    // Empty braces mean the default options; the 40 compounds and 20 runs expected below come from
    // them.
    static void SetUpTestSuite() { model_ = new DemoModel(BuildDemoModel({})); }
    static void TearDownTestSuite() { delete model_; }
    static const DemoModel& M() { return *model_; }

  private:
    static DemoModel* model_;
};
DemoModel* DemoModelTest::model_ = nullptr;

TEST_F(DemoModelTest, MethodHoldsTheCompoundKindsAReviewerMeets) {
    const auto& c = M().compounds;
    ASSERT_EQ(c.size(), 40u);
    std::vector<int> istdNumbers;
    int surrogates = 0;
    // An internal standard refers to no other compound and holds -1; the rest must point at an
    // entry whose role is Istd.
    for (const auto& k : c) {
        if (k.role == CompoundRole::Istd) {
            istdNumbers.push_back(k.istdNumber);
            EXPECT_EQ(k.istdIndex, -1) << k.name;
        } else {
            // This has to stop the test: a negative index cast to size_t would read far outside
            // the list.
            ASSERT_GE(k.istdIndex, 0) << k.name;
            EXPECT_EQ(c[static_cast<std::size_t>(k.istdIndex)].role, CompoundRole::Istd) << k.name;
        }
        surrogates += k.role == CompoundRole::Surrogate ? 1 : 0;
    }
    // The comparison covers order as well, so the numbers must rise from 1 to 4 along the list,
    // which is sorted by rtMin.
    EXPECT_EQ(istdNumbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(surrogates, 2);
    for (const char* name :
         {"Dichlorobenzene_1", "Dichlorobenzene_2", "Dichlorobenzene_3", "Benzo[a]pyrene"}) {
        // Find gives -1 for a missing name, and 0 is a valid position.
        EXPECT_GE(Find(M(), name), 0) << name;
    }
    EXPECT_TRUE(std::is_sorted(c.begin(), c.end(),
                               [](const auto& a, const auto& b) { return a.rtMin < b.rtMin; }));
}

// Two compounds that share an ion must not overlap on it, or one integration would hold both.
TEST(DemoCompounds, CompoundsSharingAnIonAreApartForEverySize) {
    for (int count : {40, 100, kMaxCompounds}) {
        const auto c = MakeCompounds(count, 7);
        ASSERT_EQ(static_cast<int>(c.size()), count);
        std::set<std::string> names;
        for (std::size_t i = 0; i < c.size(); ++i) {
            // insert reports false in its second member when the name is already in the set, which
            // exposes a duplicate.
            EXPECT_TRUE(names.insert(c[i].name).second) << c[i].name;
            // Starting at i + 1 compares each pair once and no compound with itself.
            for (std::size_t j = i + 1; j < c.size(); ++j) {
                bool shared = false;
                for (int a : {c[i].quantIon, c[i].qualIon[0], c[i].qualIon[1], c[i].qualIon[2]}) {
                    for (int b :
                         {c[j].quantIon, c[j].qualIon[0], c[j].qualIon[1], c[j].qualIon[2]}) {
                        // A zero marks an unused ion slot; without the a > 0 test, two compounds
                        // with empty slots would count as sharing an ion.
                        shared = shared || (a > 0 && a == b);
                    }
                }
                if (shared) {
                    // The limit is a hair under 0.25 to allow for rounding: rtMin values of 5.00
                    // and 5.25 pass, 5.00 and 5.24 fail.
                    EXPECT_GE(std::fabs(c[i].rtMin - c[j].rtMin), 0.2499)
                        << c[i].name << " / " << c[j].name << " (" << count << ")";
                }
            }
        }
    }
}

TEST(DemoOptionsTest, OutOfRangeIsRefused) {
    // Each set of options steps one past a single bound and leaves the other count at its usual
    // value, so a refusal points to that bound.
    for (DemoOptions o :
         {DemoOptions{kMinSamples - 1, 40, 1}, DemoOptions{20, kMinCompounds - 1, 1},
          DemoOptions{kMaxSamples + 1, 40, 1}, DemoOptions{20, kMaxCompounds + 1, 1}}) {
        EXPECT_THROW(BuildDemoModel(o), std::invalid_argument) << o.samples << " " << o.compounds;
    }
}

TEST_F(DemoModelTest, EveryReviewStateAndLayoutIsOnExactlyOneRun) {
    const auto& runs = M().runs;
    ASSERT_EQ(runs.size(), 20u);
    auto count = [&](auto pred) { return std::count_if(runs.begin(), runs.end(), pred); };
    // Here and in the next two checks the field is a compound's index, negative when the run lacks
    // the feature. Index 0 counts, hence >= 0. The features after them are plain flags.
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.manualIntegration >= 0; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.qdel >= 0; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.qualifierOut >= 0; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.rejected; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.oldCalibration; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.noPrePost; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.simFile; }), 1);
    EXPECT_EQ(count([](const DemoRun& r) { return r.features.kovats; }), 1);
    for (ResLayout l : {ResLayout::V2002, ResLayout::D0000, ResLayout::PreD0000}) {
        EXPECT_EQ(count([l](const DemoRun& r) { return r.layout == l; }), 1);
    }
    // Level n must sit at position n - 1, because the calibration tests below render the first
    // kLevels runs as their standards.
    for (int level = 1; level <= kLevels; ++level) {
        EXPECT_EQ(runs[level - 1].runType, "Calibration");
        EXPECT_EQ(runs[level - 1].levelId, std::to_string(level));
    }
    EXPECT_EQ(count([](const DemoRun& r) { return r.role == RunRole::Blank; }), 2);
    EXPECT_EQ(count([](const DemoRun& r) { return r.role == RunRole::Qc; }), 2);
    EXPECT_TRUE(std::is_sorted(runs.begin(), runs.end(),
                               [](const auto& a, const auto& b) { return a.acqTime < b.acqTime; }));
}

TEST(DemoRunsTest, LongSequenceRepeatsBlankAndCheckAndKeepsFeaturesOnce) {
    const auto compounds = MakeCompounds(40, 1);
    const auto runs = MakeRuns(compounds, {200, 40, 1});
    ASSERT_EQ(runs.size(), 200u);
    EXPECT_GE(std::count_if(runs.begin(), runs.end(),
                            [](const DemoRun& r) { return r.role == RunRole::Qc; }),
              15);
    // A feature must not be repeated along with the blanks and checks when the sequence grows from
    // 20 to 200 runs.
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(),
                            [](const DemoRun& r) { return r.features.noPrePost; }),
              1);
    std::set<std::string> folders;
    for (const auto& r : runs) {
        // Two runs with the same folder name would write into one another's data.
        EXPECT_TRUE(folders.insert(r.folder).second) << r.folder;
    }
}

TEST(DemoSignalTest, StoredAbundanceIsWhatThePackedFormHolds) {
    struct Case {
        double in;
        std::uint32_t out;
    };
    // The cases cover exact values on both sides of 16384, a large value that loses its low part
    // (100007 becomes 100000), a fraction that is dropped, and the two ends, where -50 becomes 0
    // and 1e9 becomes kMaxAbundance.
    for (const Case& c :
         {Case{2328, 2328}, Case{16383, 16383}, Case{16384, 16384}, Case{100000, 100000},
          Case{100007, 100000}, Case{-50, 0}, Case{1e9, kMaxAbundance}, Case{12.5, 12}}) {
        EXPECT_EQ(StoredAbundance(c.in), c.out) << c.in;
    }
}

// The results must agree with the data: the measured response of a present peak is its area
// (within the noise), an absent compound measures nothing, and the calibration brings the true
// amounts back.
TEST_F(DemoModelTest, MeasurementsAndAmountsFollowTheTruth) {
    std::vector<std::vector<DemoMeasured>> standards;
    for (std::size_t level = 0; level < kLevels; ++level) {
        // The level doubles as the run index, so standards[0] holds the measurements of level 1.
        standards.push_back(RenderRun(M(), level).measured);
    }
    const DemoCalibration cal = BuildCalibration(M(), standards);
    // Run 2 is itself the standard of level 3, so it is measured against a calibration it helped
    // to build.
    for (std::size_t run : {std::size_t{2}, std::size_t{6}, std::size_t{8}}) {
        const DemoRendered rendered = RenderRun(M(), run);
        const auto results = Quantitate(M(), run, rendered.measured, cal);
        for (std::size_t i = 0; i < M().compounds.size(); ++i) {
            const DemoPeak& p = M().peaks[run][i];
            const std::string what = M().runs[run].folder + " " + M().compounds[i].name;
            // An absent compound must give exactly zero, and skipping the rest avoids ratios
            // against a peak that is not there.
            if (!p.present) {
                EXPECT_EQ(rendered.measured[i].response, 0.0) << what;
                EXPECT_FALSE(results[i].found) << what;
                continue;
            }
            // The tolerance is relative: an area of 50000 allows responses from 48500 to 51500.
            EXPECT_NEAR(rendered.measured[i].response / p.area, 1.0, 0.03) << what;
            // A deleted hit has its amount set to 0, so its ratio would be 0 instead of about 1.
            // The response is still checked above.
            if (M().runs[run].features.qdel != static_cast<int>(i)) {
                // A true amount of 10 may come back as 8.8 to 11.2.
                EXPECT_NEAR(results[i].amount / M().runs[run].amount[i], 1.0, 0.12) << what;
            }
        }
    }
}

TEST_F(DemoModelTest, QualifierOutOfRangeAndDeletedHitsAreFlagged) {
    std::vector<std::vector<DemoMeasured>> standards;
    for (std::size_t level = 0; level < kLevels; ++level) {
        standards.push_back(RenderRun(M(), level).measured);
    }
    const DemoCalibration cal = BuildCalibration(M(), standards);
    for (std::size_t run = 0; run < M().runs.size(); ++run) {
        const RunFeatures& f = M().runs[run].features;
        // Runs without any of the three features have nothing to check here and are not rendered
        // again.
        if (f.qualifierOut < 0 && f.qdel < 0 && f.manualIntegration < 0) {
            continue;
        }
        const auto results = Quantitate(M(), run, RenderRun(M(), run).measured, cal);
        if (f.qualifierOut >= 0) {
            // A qualifier out of range lowers the Q value but does not undo the identification.
            EXPECT_EQ(results[f.qualifierOut].identifiedChemStation, 1);
            EXPECT_LT(results[f.qualifierOut].qValueChemStation, 90);
        }
        if (f.qdel >= 0) {
            EXPECT_EQ(results[f.qdel].qdel, 1);
            EXPECT_EQ(results[f.qdel].amount, 0.0);
        }
        if (f.manualIntegration >= 0) {
            EXPECT_EQ(results[f.manualIntegration].modified, 1);
            EXPECT_GT(results[f.manualIntegration].endMs - results[f.manualIntegration].startMs,
                      0u);
        }
    }
}

TEST(DemoQuantTest, QValueOfTheKnownDeviation) {
    DemoCompound c;
    c.qualIon = {100, 0, 0};
    c.qualRatio = {0.5, 0, 0};
    EXPECT_EQ(QValue(c, 1000.0, {500.0, 0, 0}), 100);
    // The expected qualifier response is 0.5 * 1000 = 500. A response of 400 is 20 percent below
    // that and costs 15 points.
    EXPECT_EQ(QValue(c, 1000.0, {400.0, 0, 0}), 85);
    // With no qualifier ions there is nothing to compare, so the score stays at 100 whatever the
    // responses are.
    c.qualIon = {0, 0, 0};
    EXPECT_EQ(QValue(c, 1000.0, {400.0, 0, 0}), 100);
}

} // namespace
} // namespace sorvane::demo
