// SPDX-License-Identifier: MIT
// The demo set on disk: same seed, same bytes; every folder holds the files its run calls for;
// everything loads through the core readers, with the one expected failure; and the results
// agree with the MS data they claim to come from.
#include "demo/DemoGenerator.h"

#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFKovatsMac.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"
#include "model/BatchFile.h"
#include "model/Review.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace sorvane::demo {
namespace {

namespace fs = std::filesystem;

// Every file under `root` with its bytes, keyed by its path relative to `root`.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& root) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            // Keys use forward slashes and leave out the root, so snapshots of two different
            // scratch folders can be compared name by name, and a literal such as
            // "data/009_MW-02.D/DATA.MS" finds its entry on every platform.
            files[fs::relative(e.path(), root).generic_string()] =
                test::ReadBytes(e.path().string());
        }
    }
    return files;
}

// Lists one level only. Subfolders count as names too, so a stray folder in a run fails an exact
// comparison just as a stray file does.
std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// One demo set and one model, both built from default options, serve the whole suite. The tests
// only read them; a test that needs another set generates it in a scratch folder of its own. Entry
// i of the folders and entry i of the model's runs describe the same run.
class DemoSetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new test::ScratchDir();
        paths_ = new DemoSetPaths(GenerateDemoSet(dir_->str(), {}));
        model_ = new DemoModel(BuildDemoModel({}));
    }
    static void TearDownTestSuite() {
        // Released in reverse order of creation: the paths name folders inside the scratch folder,
        // so that goes last.
        delete model_;
        delete paths_;
        delete dir_;
    }
    static const DemoSetPaths& P() { return *paths_; }
    static const DemoModel& M() { return *model_; }
    static std::string ResPath(std::size_t run) { return P().folders[run] + "/VOCPAH.res"; }

  private:
    static test::ScratchDir* dir_;
    static DemoSetPaths* paths_;
    static DemoModel* model_;
};
test::ScratchDir* DemoSetTest::dir_ = nullptr;
DemoSetPaths* DemoSetTest::paths_ = nullptr;
DemoModel* DemoSetTest::model_ = nullptr;

TEST_F(DemoSetTest, SameSeedGivesTheSameBytesAndAnotherSeedOtherData) {
    test::ScratchDir again;
    GenerateDemoSet(again.str(), {});
    const auto first = Snapshot(P().root);
    const auto second = Snapshot(again.str());
    // Equal counts, together with every name of the first set being found in the second, prove
    // that both hold exactly the same names.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        // Has to be an ASSERT: at() on the next line throws for a missing name.
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(bytes == second.at(name)) << name;
    }

    test::ScratchDir other;
    GenerateDemoSet(other.str(), {20, 40, 2});
    const auto third = Snapshot(other.str());
    // One data file that exists in both sets is enough to show that the data differ. The other
    // files are not required to change with the seed.
    EXPECT_FALSE(first.at("data/009_MW-02.D/DATA.MS") == third.at("data/009_MW-02.D/DATA.MS"));
}

TEST_F(DemoSetTest, EveryFolderHoldsTheFilesOfItsRun) {
    ASSERT_EQ(P().folders.size(), M().runs.size());
    for (std::size_t run = 0; run < M().runs.size(); ++run) {
        const RunFeatures& f = M().runs[run].features;
        // Starts from the two files every run has and adds one for each feature that calls for it.
        // The comparison below is exact, so a missing file and a surplus one both fail.
        std::set<std::string> expected = {"DATA.MS", "VOCPAH.res"};
        if (!f.noPrePost) {
            expected.insert("PRE_POST.INI");
        }
        if (f.reviewComments) {
            expected.insert("VOCPAH.inf");
        }
        if (f.simFile) {
            expected.insert("DATASIM.MS");
        }
        if (f.kovats) {
            expected.insert("KOVATS.MAC");
        }
        EXPECT_EQ(FileNames(P().folders[run]), expected) << P().folders[run];
    }
    EXPECT_EQ(FileNames(P().method), (std::set<std::string>{"qdb.mth"}));
    EXPECT_EQ(FileNames(P().settings), (std::set<std::string>{"Default.col", "Review.ini"}));
}

TEST_F(DemoSetTest, ResultsFilesComeInEveryLayoutAndAgainstTheirCalibration) {
    TQuant_QDB_MemMap qdb(P().method + "/qdb.mth");
    qdb.Load();
    ASSERT_EQ(qdb.dbRec.size(), 40u);
    // Level ids fill the slots from the front: five levels take slots 0 to 4, and slot 5 is the
    // first unused one, marked by an empty id.
    EXPECT_EQ(qdb.env.level_id[0], "1");
    EXPECT_EQ(qdb.env.level_id[4], "5");
    EXPECT_EQ(qdb.env.level_id[5], "");
    EXPECT_DOUBLE_EQ(qdb.env.calibrated, M().calibrated);

    std::map<QuantLayout, int> layouts;
    for (std::size_t run = 0; run < M().runs.size(); ++run) {
        TQuant_RsltFile_MemMap res(ResPath(run));
        ASSERT_NO_THROW(res.Load()) << ResPath(run);
        ++layouts[res.LoadedLayout];
        ASSERT_EQ(res.mainResults.size(), 40u);
        const bool old = M().runs[run].features.oldCalibration;
        // Runs flagged with the old calibration carry the earlier calibration time, which is how
        // they stand apart from results that match the method loaded above.
        EXPECT_EQ(res.header.env.calibrated, old ? M().oldCalibrated : M().calibrated)
            << ResPath(run);
        for (std::size_t i = 0; i < res.mainResults.size(); ++i) {
            // Results and method records pair up by position, not by a lookup: result i belongs to
            // compound i of the method.
            EXPECT_EQ(res.mainResults[i]->dbEntry->compound_name, qdb.dbRec[i].compound_name);
        }
    }
    // The counts add up to 20 files. Indexing the map with a layout that never occurred yields 0,
    // so a lost layout shows as a failed count.
    EXPECT_EQ(layouts[QuantLayout::L2009], 17);
    EXPECT_EQ(layouts[QuantLayout::L2002], 1);
    EXPECT_EQ(layouts[QuantLayout::D_00_00], 1);
    EXPECT_EQ(layouts[QuantLayout::Pre_D_00_00], 1);
}

TEST_F(DemoSetTest, ReviewStatesShowInTheResults) {
    for (std::size_t run = 0; run < M().runs.size(); ++run) {
        const RunFeatures& f = M().runs[run].features;
        TQuant_RsltFile_MemMap res(ResPath(run));
        res.Load();
        for (std::size_t i = 0; i < res.mainResults.size(); ++i) {
            const auto& r = res.mainResults[i]->rslt;
            // The features name a compound by its zero-based position. A value that matches no
            // position leaves the expected flags at 0 for every compound of the run.
            const int index = static_cast<int>(i);
            EXPECT_EQ(r.modified, f.manualIntegration == index ? 1 : 0);
            EXPECT_EQ(r.primaryHit.qdel, f.qdel == index ? 1 : 0);
            if (f.qualifierOut == index) {
                EXPECT_EQ(r.primaryHit.identified, 1);
                // The compound still counts as identified although its match value is low; both
                // must hold together. Compounds that are not flagged are not checked for this.
                EXPECT_LT(r.primaryHit.qValue, 90);
            }
        }
    }
}

// What a re-quantitation reads back: each response is the sum of the target ion over the scans
// of the integration window minus the baseline, and the amount follows from the stored curve.
TEST_F(DemoSetTest, ResponsesAndAmountsAgreeWithTheMsData) {
    int checked = 0;
    for (std::size_t run : {std::size_t{0}, std::size_t{8}, std::size_t{15}}) {
        TQuant_RsltFile_MemMap res(ResPath(run));
        res.Load();
        TDataMs ms(P().folders[run] + "/DATA.MS");
        ms.Load();
        for (const auto& rec : res.mainResults) {
            const TQuant_Single_Hit& h = rec->rslt.primaryHit;
            // Without a positive response there is no window to sum, and the relative tolerance
            // below would shrink to zero or turn negative.
            if (h.response <= 0) {
                continue;
            }
            const std::string what = P().folders[run] + " " + rec->dbEntry->compound_name;
            double sum = 0;
            int n = 0;
            // The walk starts at the scan nearest to the start time and includes a scan lying
            // exactly on the end time. It also stops at the last spectrum, for a window that
            // reaches the end of the run.
            for (int s = ms.GetNearestScan(h.starting_time); s < ms.NumSpectra(); ++s) {
                if (ms.RetTime(s) > h.ending_time) {
                    break;
                }
                sum += ms.IonAbundance(s, rec->dbEntry->target_signal.mz);
                ++n;
            }
            // The baseline is a constant height taken off once per scan: a sum of 1000 over 20
            // scans with a baseline of 10 gives 1000 - 200 = 800.
            EXPECT_NEAR(sum - h.starting_baseline * n, h.response, 1e-6 * h.response) << what;
            ++checked;
            // Internal standards are left out, because the formula below measures a compound
            // against the response of its standard.
            if (rec->dbEntry->istd_peak_ < 1) {
                const auto& c = rec->rslt.coeff;
                // Inverts the line ratio = c[0] + c[1] * x and scales x by 25. With c[0] = 0, c[1]
                // = 0.5 and a response equal to the standard's, x is 2 and the amount 50.
                const double amount = (h.response / rec->rslt.istdResponse - c[0]) / c[1] * 25.0;
                EXPECT_NEAR(h.determined_amt, amount, 1e-9 * amount) << what;
            }
        }
    }
    // Keeps the test from passing when nearly every compound was skipped above.
    EXPECT_GT(checked, 50);
}

// The run information, the review decisions, the review comments and the retention-index table
// as the watched files read them.
TEST_F(DemoSetTest, SampleInformationCommentsAndRetentionIndexRead) {
    TLog log;
    for (std::size_t run = 0; run < M().runs.size(); ++run) {
        const DemoRun& r = M().runs[run];
        TXFPrepost prePost(P().folders[run] + "/PRE_POST.INI", log);
        // A run without the file must report a failed refresh; after that there are no values to
        // compare, so the loop moves on.
        EXPECT_EQ(prePost.Refresh(true), !r.features.noPrePost) << r.folder;
        if (r.features.noPrePost) {
            continue;
        }
        EXPECT_EQ(prePost.RunType(), r.runType) << r.folder;
        EXPECT_EQ(prePost.LevelId(), r.levelId) << r.folder;
        EXPECT_EQ(prePost.AlsBottle(), r.vial) << r.folder;
        EXPECT_EQ(prePost.Reject(), r.features.rejected ? 1 : 0) << r.folder;
        // A comment is present exactly when the run was rejected.
        EXPECT_EQ(prePost.Comment().empty(), !r.features.rejected) << r.folder;
    }

    TXFQuantInf comments(P().folders[8] + "/VOCPAH.inf", log); // MW-02, manual integration
    ASSERT_TRUE(comments.Refresh(false));
    EXPECT_EQ(comments.ReadComment(TXFQuantInf::SectionName(16, "Toluene")), "Check integration");
    TXFQuantInf tailing(P().folders[7] + "/VOCPAH.inf", log); // MW-01
    ASSERT_TRUE(tailing.Refresh(false));
    // The dash is written as its three UTF-8 bytes, so the reader has to hand the comment back as
    // UTF-8.
    EXPECT_EQ(tailing.ReadComment(TXFQuantInf::SectionName(39, "Benzo[a]pyrene")),
              "Peak tailing \xE2\x80\x93 column maintenance due");

    TXFKovatsMac kovats(P().folders[7] + "/KOVATS.MAC", log);
    ASSERT_TRUE(kovats.Refresh(true));
    EXPECT_EQ(kovats.FirstRct(), kFirstAlkane);
    EXPECT_EQ(kovats.LastRct(), kLastAlkane);
    // On the retention index scale an n-alkane scores 100 times its carbon number at its own
    // retention time, so ten carbons give 1000.
    EXPECT_DOUBLE_EQ(kovats.Index(AlkaneRetentionTime(10)), 1000.0);
    EXPECT_GT(kovats.Created(), 0.0);
}

TEST_F(DemoSetTest, BatchAndReviewMarksLoad) {
    const TBatchFileContent batch = ReadBatchFile(P().batch);
    ASSERT_EQ(batch.lines.size(), 11u);
    EXPECT_EQ(batch.lines.front(), "008_MW-01.D");

    TReviewList marks;
    marks.LoadFromFile(P().settings + "/Review.ini");
    // Stops here on a wrong count, since the lines below index the second mark.
    ASSERT_EQ(marks.Count(), 3u);
    EXPECT_EQ(marks[1].Text, "Check integration");
    EXPECT_TRUE(marks[1].Color.has_value());
}

} // namespace
} // namespace sorvane::demo
