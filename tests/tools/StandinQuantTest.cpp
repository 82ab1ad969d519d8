// SPDX-License-Identifier: MIT
// The stand-in's quantitation of a fresh demo set against the demo generator's own results, and
// the file effects of the macros Sorvane sends.
#include "standin/StandinQuant.h"
#include "chemstation/MacroScripts.h"
#include "datafolder/DataMs.h"
#include "demo/DemoGenerator.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"
#include "platform/FileSystem.h"
#include "standin/StandinInterpreter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace sorvane::standin {
namespace {

// Tolerances of the stand-in against the generator (tools/standin/README.md).
constexpr double kResponseTolerance = 0.05;
constexpr double kAmountTolerance = 0.05;
constexpr double kAmountAbsolute = 0.05; // amounts near zero (lowest level, blanks)

// The tests share one demo set on disk, and the last one rewrites its method and results files. A
// test that compares against the generator's own results therefore has to be defined before it, as
// googletest runs tests in order of definition by default.
class StandinQuantTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new test::ScratchDir();
        set_ = new demo::DemoSetPaths(demo::GenerateDemoSet(scratch_->str() + "/demo", {}));
    }
    static void TearDownTestSuite() {
        delete set_;
        delete scratch_;
    }
    static std::string ResFile(std::size_t run) { return set_->folders[run] + "/VOCPAH.res"; }

    static test::ScratchDir* scratch_;
    static demo::DemoSetPaths* set_;
};

test::ScratchDir* StandinQuantTest::scratch_ = nullptr;
demo::DemoSetPaths* StandinQuantTest::set_ = nullptr;

// The allowance is relative to the larger value, plus an absolute part. With 0.05 for both, 100
// and 104 pass (4 against 5.25), and so do 0.20 and 0.24 (0.04 against 0.062), which the relative
// part alone would refuse. The last term absorbs rounding when both values are near zero.
bool Near(double a, double b, double rel, double absolute = 0) {
    return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)) + absolute + 1e-9;
}

TEST_F(StandinQuantTest, ReproducesTheGeneratorsResultsWithinTheTolerance) {
    TQuant_QDB_MemMap method(set_->method + "/qdb.mth");
    method.Load();
    int compared = 0;
    for (std::size_t run = 0; run < set_->folders.size(); ++run) {
        TQuant_RsltFile_MemMap demoRes(ResFile(run));
        demoRes.Load();
        // Amounts depend on the calibration curve, so they are compared only where the results
        // were made with the method's present calibration. Responses come from the MS data and are
        // compared for every run.
        const bool sameCalibration = demoRes.header.env.db_timestamp == method.env.db_timestamp;
        TDataMs ms(set_->folders[run] + "/DATA.MS");
        ms.Load();
        TQuant_RsltFile_MemMap mine;
        QuantitateDataFile(method, ms, &demoRes, false, mine);
        ASSERT_EQ(mine.mainResults.size(), demoRes.mainResults.size());
        for (std::size_t i = 0; i < mine.mainResults.size(); ++i) {
            const TQuant_Results& d = demoRes.mainResults[i]->rslt;
            const TQuant_Single_Hit& m = mine.mainResults[i]->rslt.primaryHit;
            if (d.modified != 0 || d.primaryHit.qdel != 0) {
                continue; // manual integrations and deletions are the analyst's, not the program's
            }
            // The internal standard the demo moves 36 s late (one of its QC cases) lies beyond
            // the search radius around its expected time: the stand-in rightly finds no peak
            // there, so it and the compounds quantified against it are not compared.
            const auto beyondSearch = [&](std::int64_t k) {
                const TQuant_RsltFile_Rec& r = *demoRes.mainResults[static_cast<std::size_t>(k)];
                const double off = std::fabs(double(r.rslt.primaryHit.tgt_rt) -
                                             double(r.dbEntry->target_signal.actual_rt));
                // A response of 0 means no peak was found, so its time says nothing about a shift;
                // such a compound stays in the comparison.
                return r.rslt.primaryHit.response != 0 && off > method.env.rt_radius;
            };
            const std::int64_t istd = d.istdCpndLocation;
            // A negative location means the compound has no internal standard. It has to be tested
            // first, because the lambda casts the location to an unsigned index.
            if (beyondSearch(static_cast<std::int64_t>(i)) || (istd >= 0 && beyondSearch(istd))) {
                continue;
            }
            const std::string where = set_->folders[run] + " compound " + std::to_string(i + 1);
            // Both sides must agree on whether there is a peak at all. The values are then
            // compared only when both found one, so a disagreement is reported once, here.
            EXPECT_EQ(m.response != 0, d.primaryHit.response != 0) << where;
            if (d.primaryHit.response == 0 || m.response == 0) {
                continue;
            }
            ++compared;
            EXPECT_TRUE(Near(m.response, d.primaryHit.response, kResponseTolerance))
                << where << ": " << m.response << " vs " << d.primaryHit.response;
            EXPECT_NEAR(double(m.tgt_rt), double(d.primaryHit.tgt_rt), 1000.0) << where;
            if (sameCalibration) {
                EXPECT_TRUE(Near(m.determined_amt, d.primaryHit.determined_amt, kAmountTolerance,
                                 kAmountAbsolute))
                    << where << ": " << m.determined_amt << " vs " << d.primaryHit.determined_amt;
            }
        }
    }
    // Guards against the skips above leaving almost nothing compared.
    EXPECT_GT(compared, 100);
}

// Runs `macro` in `interpreter` as the runner sends it.
StandinRun Send(StandinInterpreter& interpreter, const std::string& dir, const TMacroLines& macro) {
    std::string text;
    for (const std::string& line : macro) {
        text += line + "\r\n";
    }
    // The file must be written before the command that names it runs. Each call replaces the
    // previous macro under the same name, so macros are sent one after another.
    platform::WriteFileAtomically(dir + "/~SV2.MAC", text);
    return interpreter.RunCommand("MACRO \"" + dir + "/~SV2.MAC\",GO");
}

// Reads the file anew on each call, so copies taken before and after a macro are independent of
// each other.
TQuant_QDB_MemMap LoadMethod(const std::string& dir) {
    TQuant_QDB_MemMap method(dir + "/qdb.mth");
    method.Load();
    return method;
}

// The stages build on each other: each one starts from the method and results files the previous
// macro left on disk, so their order matters.
TEST_F(StandinQuantTest, QuantQDelAndCalibrationChangeTheFilesAsDataAnalysisWould) {
    StandinOptions options;
    options.tempFolder = scratch_->str();
    StandinInterpreter interpreter(options);
    std::vector<TMacroDataFile> files;
    for (const std::string& f : set_->folders) {
        // The 5 is the one-based number of the compound to delete later. The empty level with its
        // false flag stays until a file is chosen as a calibration standard.
        files.push_back({f, {5}, "", false});
    }
    // Also checks the layout, which holds only once a file has been quantitated here: the
    // generator writes a few files in other layouts, and quantitation rewrites them as L2009.
    const auto calibrated = [&](std::size_t r) {
        TQuant_RsltFile_MemMap res(ResFile(r));
        res.Load();
        EXPECT_EQ(res.LoadedLayout, QuantLayout::L2009) << ResFile(r);
        return res.header.env.calibrated;
    };

    StandinRun run = Send(interpreter, scratch_->str(), QuantitateMacro(set_->method, files, true));
    ASSERT_TRUE(run.processed);
    EXPECT_EQ(run.macroError, "");
    const TQuant_QDB_MemMap before = LoadMethod(set_->method);
    for (std::size_t r = 0; r < files.size(); ++r) {
        // After quantitating all files, each one carries the method's calibration time, including
        // those the generator had given an older one.
        EXPECT_EQ(calibrated(r), before.env.calibrated) << ResFile(r);
    }

    // QDel of compound 5 in two files: that record alone changes.
    TQuant_RsltFile_MemMap untouched(ResFile(7));
    // Holds the file's content from before the deletion. The later comparison is byte for byte, so
    // it also relies on saving a loaded file giving back exactly the bytes that were read.
    untouched.Load();
    run = Send(interpreter, scratch_->str(), QDelMacro(set_->method, {files[5], files[6]}));
    EXPECT_EQ(run.macroError, "");
    for (std::size_t r : {5u, 6u}) {
        TQuant_RsltFile_MemMap res(ResFile(r));
        res.Load();
        for (std::size_t i = 0; i < res.mainResults.size(); ++i) {
            // Compound 5 is the record at position 4. All other records of the two files must
            // still be 0.
            EXPECT_EQ(res.mainResults[i]->rslt.primaryHit.qdel, i == 4 ? 1 : 0) << ResFile(r);
        }
    }
    EXPECT_EQ(platform::ReadWholeFile(ResFile(7)), untouched.SaveToMemory());

    // Replacing level 1 from its standard: new responses and a new calibration time, after which
    // every data file needs quantitating again.
    files[0].levelId = "1";
    files[0].levelValid = true;
    run = Send(interpreter, scratch_->str(), CalibrateLevelsMacro(set_->method, {files[0]}, 2));
    EXPECT_EQ(run.macroError, "");
    const TQuant_QDB_MemMap after = LoadMethod(set_->method);
    EXPECT_NE(after.env.db_timestamp, before.env.db_timestamp);
    EXPECT_NE(after.dbRec[0].calib_level_info[0].response,
              before.dbRec[0].calib_level_info[0].response);
    // The second level was not part of the request, so its response has to stay exactly as it was.
    EXPECT_EQ(after.dbRec[0].calib_level_info[1].response,
              before.dbRec[0].calib_level_info[1].response);
    for (std::size_t r = 0; r < files.size(); ++r) {
        // Calibrating changes the method and leaves the results files alone, so they still hold
        // the earlier time. That mismatch is what marks them as out of date.
        EXPECT_NE(calibrated(r), after.env.calibrated) << ResFile(r);
    }
    run = Send(interpreter, scratch_->str(), QuantitateMacro(set_->method, {files[3]}, false));
    // Quantitating one file again brings it level with the new calibration.
    EXPECT_EQ(calibrated(3), after.env.calibrated);

    // Zeroing: every used response becomes -1.
    run = Send(interpreter, scratch_->str(), CalibrateZeroMacro(set_->method));
    EXPECT_EQ(run.macroError, "");
    const TQuant_QDB_MemMap zeroed = LoadMethod(set_->method);
    for (const TQuant_CpndEntry& e : zeroed.dbRec) {
        // Looks at the first level of each compound. An exact comparison works because -1 is
        // stored as a marker and not calculated.
        EXPECT_EQ(e.calib_level_info[0].response, -1.0) << e.compound_name;
    }
}

} // namespace
} // namespace sorvane::standin
