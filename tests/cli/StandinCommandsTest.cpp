// SPDX-License-Identifier: MIT
// The ChemStation commands end to end: sorvane-cli chemstation against the stand-in Data Analysis
// executable on a fresh demo set, judged by what changed on disk and by the calibration check.
#include "cli/StandinDemoFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace sorvane::test {
namespace {

using StandinCommandsTest = StandinDemoTest;

// Runs the chemstation commands on a demo set and judges each by comparing the files on disk
// before and after it. Snapshot keeps the contents and ChangedFiles names what differs, so a test
// can demand that exactly the expected files changed. NeedingRequant gives the data files whose
// calibration is out of date. Where the file level is too coarse, the tests load the results or
// the method database and compare single compounds and levels.
constexpr const char* kFirstSample = "008_MW-01.D";
constexpr const char* kManualSample = "009_MW-02.D"; // Toluene integrated by hand
constexpr const char* kThirdSample = "010_MW-03.D";
// One run for each of the calibration levels 1 to 5; the test of cal-replace relies on that number
// in its condition l < 5.
const char* const kStandards[] = {"001_CAL1.D", "002_CAL2.D", "003_CAL3.D", "004_CAL4.D",
                                  "005_CAL5.D"};

// Compares the exact name. An unknown name fails the test but does not end it: the caller goes on
// with index 0, so the results must hold at least one record.
std::size_t CompoundIndex(const TQuant_RsltFile_MemMap& res, const std::string& name) {
    for (std::size_t i = 0; i < res.mainResults.size(); ++i) {
        if (res.mainResults[i]->dbEntry->compound_name == name) {
            return i;
        }
    }
    ADD_FAILURE() << name << " is not in " << res.fileName;
    return 0;
}

TEST_F(StandinCommandsTest, IntquantOnTheFolderOfAnOlderCalibrationMakesItsCheckPass) {
    const std::set<std::string> outdated = NeedingRequant();
    ASSERT_EQ(outdated, std::set<std::string>{"013_MW-06.D"}); // the demo's old calibration
    const FileSnapshot before = Snapshot(root_);

    const CliRun run = Chemstation("intquant --files 013_MW-06.D");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // What the command reports and what changed on disk are checked separately and must name the
    // same single file.
    EXPECT_EQ(run.out, "changed: " + Results("013_MW-06.D") + "\n");
    EXPECT_TRUE(NeedingRequant().empty());
    EXPECT_EQ(ChangedFiles(before, Snapshot(root_)), std::set<std::string>{Results("013_MW-06.D")});
    EXPECT_EQ(LoadResults(Results("013_MW-06.D"))->LoadedLayout, QuantLayout::L2009);

    // The stand-in's integration is deterministic: a second run writes the same bytes.
    const FileSnapshot once = Snapshot(root_);
    ASSERT_EQ(Chemstation("intquant --files 013_MW-06.D").exitCode, 0);
    EXPECT_EQ(ChangedFiles(once, Snapshot(root_)), std::set<std::string>{});
}

TEST_F(StandinCommandsTest, QDelMarksTheCompoundInTheTwoFilesAndNothingElse) {
    const FileSnapshot before = Snapshot(root_);
    // Compounds are counted from 1 on the command line, so compound 5 is mainResults[4] below.
    const CliRun run = Chemstation(std::string("qdel --compounds 5 --files ") + kFirstSample + "," +
                                   kManualSample);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "changed: " + Results(kFirstSample) + "\nchanged: " + Results(kManualSample) + "\n");
    EXPECT_EQ(ChangedFiles(before, Snapshot(root_)),
              (std::set<std::string>{Results(kFirstSample), Results(kManualSample)}));
    for (const char* name : {kFirstSample, kManualSample}) {
        // The file as it was with compound 5 deleted is, byte for byte, the file as it is.
        auto expected = LoadResults(Results(name), before.at(Results(name)));
        // If the mark were set already, setting it would change nothing and the comparison of the
        // bytes would prove nothing.
        ASSERT_EQ(expected->mainResults[4]->rslt.primaryHit.qdel, 0) << name;
        expected->mainResults[4]->rslt.primaryHit.qdel = 1;
        EXPECT_EQ(ReadBytes(Results(name)), expected->SaveToMemory()) << name;
    }
    EXPECT_EQ(ReadBytes(Results(kThirdSample)), before.at(Results(kThirdSample)));
}

TEST_F(StandinCommandsTest, CalReplaceOutdatesEveryFileUntilQuantRuns) {
    const TQuant_QDB_MemMap old = LoadMethodDatabase(method_);
    const FileSnapshot before = Snapshot(root_);
    std::string files;
    for (const char* name : kStandards) {
        // Puts a comma before each name but the first, giving "001_CAL1.D,002_CAL2.D" and so on.
        files += std::string(files.empty() ? "" : ",") + name;
    }

    const CliRun replace = Chemstation("cal-replace --files " + files);
    ASSERT_EQ(replace.exitCode, 0) << replace.err;
    // The command writes the method database and leaves the results files alone; they keep the
    // former calibration and so become outdated.
    EXPECT_EQ(ChangedFiles(before, Snapshot(root_)), std::set<std::string>{MethodFile()});
    const TQuant_QDB_MemMap now = LoadMethodDatabase(method_);
    EXPECT_NE(now.env.db_timestamp, old.env.db_timestamp);
    ASSERT_EQ(now.dbRec.size(), old.dbRec.size());
    for (std::size_t i = 0; i < now.dbRec.size(); ++i) {
        for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
            const auto& was = old.dbRec[i].calib_level_info[l];
            const auto& is = now.dbRec[i].calib_level_info[l];
            const std::string where =
                now.dbRec[i].compound_name + " level " + std::to_string(l + 1);
            // The index l starts at 0, so l < 5 means levels 1 to 5. A level with concentration 0
            // is not used by the compound and keeps its response, as do the levels from 6 on.
            if (l < 5 && was.conc > 0) { // a level of the five standards: measured again
                EXPECT_GT(is.response, 0) << where;
                EXPECT_NE(is.response, was.response) << where;
            } else {
                EXPECT_EQ(is.response, was.response) << where;
            }
            EXPECT_EQ(is.conc, was.conc) << where;
        }
    }
    // The expected names are taken from the program's own list, so the test does not depend on the
    // number of files in the demo set.
    std::set<std::string> all;
    const nlohmann::json set = Dataset();
    for (const auto& file : set["files"]) {
        all.insert(file["name"].get<std::string>());
    }
    EXPECT_EQ(NeedingRequant(), all);

    // Without --files the command works on the whole data set, so no file may stay outdated.
    const CliRun quant = Chemstation("quant");
    ASSERT_EQ(quant.exitCode, 0) << quant.err;
    EXPECT_TRUE(NeedingRequant().empty());
    // The results carry the new calibration: its responses, and a fit that agrees with the
    // average RRF the workbench derives from them (unused levels left out of both).
    const auto res = LoadResults(Results(kFirstSample));
    res->SetResponseFactors(); // as a level change runs it: the same values as the load's run
    int averaged = 0;
    for (std::size_t i = 0; i < now.dbRec.size(); ++i) {
        // Records of the results and of the database belong together by position, so the index i
        // serves for both.
        const TQuant_RsltFile_Rec& rec = *res->mainResults[i];
        for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
            EXPECT_EQ(rec.dbEntry->calib_level_info[l].response,
                      now.dbRec[i].calib_level_info[l].response)
                << rec.dbEntry->compound_name;
        }
        // Only compounds with an internal standard and this curve type are compared. The tolerance
        // is relative: for an AvgRRF of 0.5 the coefficient may differ by 5e-10.
        if (rec.rslt.istdCpndLocation >= 0 && rec.dbEntry->curvefit_type == 1) {
            ++averaged;
            EXPECT_NEAR(rec.rslt.coeff[1], rec.dbEntry->AvgRRF, 1e-9 * rec.dbEntry->AvgRRF)
                << rec.dbEntry->compound_name;
        }
    }
    // Without this the test would also pass if the condition above matched no compound at all.
    EXPECT_GT(averaged, 10);
}

TEST_F(StandinCommandsTest, IntquantCompoundsChangesOnlyTheChosenAndThoseQuantitatedAgainstIt) {
    struct Case {
        int compound; // 1-based
        const char* what;
    };
    // Vinyl chloride is a target; Fluorobenzene the internal standard of the early compounds.
    const Case cases[] = {{3, "a target"}, {14, "an internal standard"}};
    const std::string standard = "003_CAL3.D"; // every compound present
    const FileSnapshot pristine = Snapshot(root_);
    for (const Case& c : cases) {
        // Each case starts from the same files; otherwise the second would be compared with a
        // state that the first has already changed.
        Restore(root_, pristine);
        const FileSnapshot& before = pristine;
        const CliRun run =
            Chemstation("intquant-compounds --compounds " + std::to_string(c.compound) +
                        " --files " + standard + "," + kFirstSample);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_EQ(ChangedFiles(before, Snapshot(root_)),
                  (std::set<std::string>{Results(standard), Results(kFirstSample)}))
            << c.what;
        for (const std::string& name : {standard, std::string(kFirstSample)}) {
            const auto old = LoadResults(Results(name), before.at(Results(name)));
            const auto now = LoadResults(Results(name));
            ASSERT_EQ(now->mainResults.size(), old->mainResults.size());
            // Turns the number counted from 1 into an index, for example 14 into 13.
            // istdCpndLocation is an index from 0 as well, so the two can be compared.
            const auto chosen = static_cast<std::size_t>(c.compound - 1);
            int dependents = 0;
            for (std::size_t p = 0; p < now->mainResults.size(); ++p) {
                // A record may change if it is the chosen compound or was quantitated against it.
                // The old results decide this, so a wrong link in the new ones cannot excuse a
                // change.
                const bool mayChange = p == chosen || old->mainResults[p]->rslt.istdCpndLocation ==
                                                          static_cast<int>(chosen);
                dependents += p != chosen && mayChange;
                const bool same =
                    RecordBytes(*now->mainResults[p]) == RecordBytes(*old->mainResults[p]);
                const std::string where =
                    std::string(c.what) + ", " + name + " compound " + std::to_string(p + 1);
                if (!mayChange) {
                    EXPECT_TRUE(same) << where;
                } else if (name == standard) {
                    // A change is demanded in the standard alone, where every compound is present.
                    // In the sample a compound may be absent, and its record may then rightly stay
                    // the same.
                    EXPECT_FALSE(same) << where << " kept its old result";
                }
            }
            // Makes sure that the cases differ as intended: compound 3 has no dependents, compound
            // 14 at least one.
            EXPECT_EQ(dependents > 0, c.compound == 14) << c.what;
        }
    }
}

TEST_F(StandinCommandsTest, QuantKeepsAManualIntegrationAndIntquantReplacesIt) {
    struct Case {
        const char* command;
        bool keeps;
    };
    // The order matters, since the files are not restored in between: quant leaves the manual
    // integration in place for intquant, while the reverse order would have destroyed it.
    const Case cases[] = {{"quant", true}, {"intquant", false}};
    const auto original = LoadResults(Results(kManualSample));
    const std::size_t toluene = CompoundIndex(*original, "Toluene");
    // Refers into the results loaded before the first command, so it keeps the manual values after
    // the file has been rewritten.
    const TQuant_Results& manual = original->mainResults[toluene]->rslt;
    ASSERT_NE(manual.modified, 0);
    for (const Case& c : cases) {
        const CliRun run = Chemstation(std::string(c.command) + " --files " + kManualSample);
        ASSERT_EQ(run.exitCode, 0) << c.command << ": " << run.err;
        const auto now = LoadResults(Results(kManualSample));
        const TQuant_Results& r = now->mainResults[toluene]->rslt;
        EXPECT_EQ(r.modified != 0, c.keeps) << c.command;
        // Compared without tolerance: a kept integration has the very same numbers, and for a
        // replaced one it is enough that one of the four differs.
        const bool sameIntegration =
            r.primaryHit.response == manual.primaryHit.response &&
            r.primaryHit.starting_time == manual.primaryHit.starting_time &&
            r.primaryHit.ending_time == manual.primaryHit.ending_time &&
            r.primaryHit.tgt_rt == manual.primaryHit.tgt_rt;
        EXPECT_EQ(sameIntegration, c.keeps) << c.command;
        // The other compounds were integrated by the stand-in either way.
        const std::size_t benzene = CompoundIndex(*now, "Benzene");
        // Shows that the command did work on this file; a quant that did nothing would keep
        // Toluene as well.
        EXPECT_NE(now->mainResults[benzene]->rslt.primaryHit.response,
                  original->mainResults[benzene]->rslt.primaryHit.response)
            << c.command;
    }
}

} // namespace
} // namespace sorvane::test
