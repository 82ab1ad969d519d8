// SPDX-License-Identifier: MIT
// sorvane-cli chemstation: the macro of a dry run, the refusals, and runs against the stand-in
// Data Analysis in its own process.
#include "chemstation/DdeTestSupport.h"
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

class ChemstationCliTest : public ::testing::Test {
  protected:
    // The body already uses env_, which works because members are constructed before it runs.
    // Compound numbers 1 to 5 are valid in this method.
    ChemstationCliTest() {
        fixtures::MethodSpec method;
        method.levels = {"L1", "L2"};
        method.compounds = {"A", "B", "C", "D", "E"};
        method_ = fixtures::WriteMethod(env_.Tmp(), "ABC.M", method);
        data_ = env_.Tmp() + "/run";
        fs::create_directories(data_);
        for (int i = 1; i <= 2; ++i) {
            fixtures::SampleSpec desc;
            desc.methodBaseName = "ABC";
            desc.compounds = 5;
            desc.acqTime = "05 Mar 20  08:0" + std::to_string(i) + " am";
            desc.prePost = i == 1 ? "[Sequence]\r\nLevelId=L1\r\n" : "[Sequence]\r\nLevelId=X\r\n";
            fixtures::WriteDataFolder(data_, "S" + std::to_string(i) + ".D", desc);
        }
    }

    // Runs sorvane-cli chemstation with `args` on the test's data folder and method.
    CliRun Run(const std::string& args) {
        // The paths come last, so args must start with the subcommand. A test that needs other
        // paths has to call the runner directly.
        return test::RunCli("chemstation " + args + " --data " + test::Quoted(data_) +
                            " --method " + test::Quoted(method_));
    }

    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    test::DdeEnvironment env_;
    std::string method_;
    std::string data_;
};

TEST_F(ChemstationCliTest, DryRunPrintsTheMacroOfTheNamedFilesAndCompounds) {
    // The files are named in reverse order and one in lower case. The macro must keep the order
    // given but use the spelling on disk, so s2.d becomes S2.D and comes first.
    const CliRun run = Run("qdel --files s2.d,S1.D --compounds 4,2 --dry-run");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One block per file, each with the compounds in the order 4, 2 as typed, not sorted. The
    // counter follows the position in the list, so S2.D is 1 of 2.
    const std::string expected = " SVP \"1 of 2\"\n"
                                 "df$=\"S2.D\"\n"
                                 "SVT2 df$,4\n"
                                 "SVT2 df$,2\n"
                                 " SVP \"2 of 2\"\n"
                                 "df$=\"S1.D\"\n"
                                 "SVT2 df$,4\n"
                                 "SVT2 df$,2\n"
                                 "Return\n";
    EXPECT_TRUE(Has(run.out, expected)) << run.out;
    // The results file takes its name from the method, ABC.M giving ABC.res, and the macro inserts
    // the folder name through f$ at run time.
    EXPECT_TRUE(Has(run.out, "qrf$=\"" + data_ + "/\"+f$+\"\\ABC.res\"\n")) << run.out;
    EXPECT_FALSE(fs::exists(env_.Tmp() + "/~SV2.MAC")); // nothing written, nothing sent
}

TEST_F(ChemstationCliTest, CalibrationAsksAndYesAnswers) {
    // Level X of S2.D is not among L1 and L2, which raises the question. Without --yes the program
    // takes the answer as no and exits with 1.
    const CliRun refused = Run("cal-average --dry-run");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Has(refused.err, "Invalid Levels\nPlease set a valid value in the Sample-Level "
                                 "column\n\nContinue?"))
        << refused.err;
    EXPECT_TRUE(refused.out.empty());

    // With --yes only S1.D is calibrated, at its level L1. The total still counts both files, so
    // the macro says 1 of 2 and has no 2 of 2.
    const CliRun yes = Run("cal-average --dry-run --yes");
    ASSERT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_TRUE(Has(yes.out, " SVP \"1 of 2\"\n")) << yes.out;
    EXPECT_TRUE(Has(yes.out, " SVCalib \"L1\",1,0\n"));
    EXPECT_FALSE(Has(yes.out, "2 of 2"));
}

TEST_F(ChemstationCliTest, RefusalsNameWhatIsWrong) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The data set has S1.D and S2.D and five compounds, so S9.D and compound 6 are each just
    // outside it. The last row is an unknown subcommand.
    const Case cases[] = {
        {"quant --files S9.D --dry-run", "S9.D: no such data file"},
        {"qdel --compounds 6 --dry-run", "compound 6 is not in the method"},
        {"qedit --dry-run", "nothing to do"},
        {"frobnicate", "frobnicate"},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.args);
        // Only a nonzero code is asked for, as the rows need not fail with the same one.
        EXPECT_NE(run.exitCode, 0) << c.args;
        EXPECT_TRUE(Has(run.err, c.message)) << c.args << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
}

TEST_F(ChemstationCliTest, AFolderNameThatWouldBreakTheMacroIsRefused) {
    // A double quote would end the string literal in a macro line such as df$="S2.D", and the rest
    // of the name would be read as macro text.
    fixtures::SampleSpec desc;
    desc.methodBaseName = "ABC";
    fixtures::WriteDataFolder(data_, "Q\"1.D", desc);
    // There is no --dry-run here, so the missing macro file shows that the refusal comes before
    // anything is written. The single quotes carry the double quote through the shell.
    const CliRun run = Run("load-data --files 'Q\"1.D'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "nothing was sent")) << run.err;
    EXPECT_FALSE(fs::exists(env_.Tmp() + "/~SV2.MAC"));
}

TEST_F(ChemstationCliTest, RunAgainstTheStandinShowsProgressAndWhatChanged) {
    const std::string service = env_.UniqueService();
    test::StandinProcess standin({service, "--delay-ms", "1300"});
    // Without a running partner the program would fail to connect, and the checks below would say
    // nothing about progress.
    ASSERT_TRUE(standin.Started());
    const CliRun run = Run("quant --service " + service);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Progress goes to standard error, which leaves standard output to the list of changed files
    // and allows the exact comparison below.
    EXPECT_TRUE(Has(run.err, "Quantitate by DataAnalysis\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "1 of 2\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "2 of 2\n")) << run.err;
    // The stand-in quantitates each data file and so rewrites its results file.
    EXPECT_EQ(run.out,
              "changed: " + data_ + "/S1.D/ABC.res\nchanged: " + data_ + "/S2.D/ABC.res\n");
}

TEST_F(ChemstationCliTest, RelativePathsReachTheMacroAbsolute) {
    // Data Analysis resolves a relative path against its own folder.
    const std::string args = " --data run --method ABC.M --dry-run";
    // The fixture's Run would add absolute paths, so this goes through RunCliIn. Seen from the
    // temporary folder, run and ABC.M are the same places as data_ and method_.
    const CliRun qdel = test::RunCliIn(env_.Tmp(), "chemstation qdel --compounds 1" + args);
    ASSERT_EQ(qdel.exitCode, 0) << qdel.err;
    EXPECT_TRUE(Has(qdel.out, "qrf$=\"" + data_ + "/\"+f$+\"\\ABC.res\"\n")) << qdel.out;
    const CliRun load = test::RunCliIn(env_.Tmp(), "chemstation load-method" + args);
    ASSERT_EQ(load.exitCode, 0) << load.err;
    EXPECT_TRUE(Has(load.out, env_.Tmp())) << load.out;
    // A quote directly before ABC.M would mean that the relative name had reached the macro
    // unchanged.
    EXPECT_FALSE(Has(load.out, "\"ABC.M")) << load.out;
}

TEST_F(ChemstationCliTest, IntquantCompoundsWithoutCompoundsIsRefused) {
    const CliRun run = Run("intquant-compounds --files S1.D --dry-run");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "--compounds")) << run.err;
    EXPECT_EQ(run.out, "");
    // The same command with a compound succeeds, so the refusal above is due to the absent option
    // alone.
    EXPECT_EQ(Run("intquant-compounds --files S1.D --compounds 2 --dry-run").exitCode, 0);
}

TEST_F(ChemstationCliTest, ACommandDataAnalysisDoesNotAcknowledgeIsAnError) {
    const std::string service = env_.UniqueService();
    test::StandinProcess standin({service, "--never-ack"});
    ASSERT_TRUE(standin.Started());
    const CliRun run = Run("load-method --timeout 1 --service " + service);
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_TRUE(Has(run.err, "did not acknowledge")) << run.err;
}

TEST_F(ChemstationCliTest, APartnerGoneMidRunIsAnError) {
    const std::string service = env_.UniqueService();
    auto standin =
        std::make_unique<test::StandinProcess>(std::vector<std::string>{service, "--never-ack"});
    ASSERT_TRUE(standin->Started());
    auto running = std::async(std::launch::async,
                              [&] { return Run("load-method --timeout 60 --service " + service); });
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the execute is waiting by now
    // The timeout of 60 is far from over after two seconds, so the execute is still pending when
    // its partner disappears.
    standin.reset();
    const CliRun run = running.get();
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_TRUE(Has(run.err, "did not acknowledge")) << run.err;
}

TEST_F(ChemstationCliTest, ASecondInterruptEndsTheWait) {
    const std::string service = env_.UniqueService();
    test::StandinProcess standin({service, "--never-ack"});
    ASSERT_TRUE(standin.Started());
    test::ScratchDir capture;
    // In the background, as a scheduler would run it; two SIGINTs while the execute waits.
    const std::string command =
        test::Quoted(test::CliPath()) + " chemstation load-method --timeout 60 --service " +
        service + " --data " + test::Quoted(data_) + " --method " + test::Quoted(method_) +
        " </dev/null >/dev/null 2>" + test::Quoted(capture / "err") +
        " & pid=$!; sleep 2; kill -INT $pid; sleep 1; kill -INT $pid; wait $pid; echo $? >" +
        test::Quoted(capture / "rc");
    // The command already holds quoted paths; Quoted escapes those quotes once more so that the
    // inner sh receives them intact. A result of 0 says only that the script ran to its end.
    ASSERT_EQ(std::system(("sh -c " + test::Quoted(command)).c_str()), 0);
    // 130 is 128 plus 2, the number of SIGINT, as shells report it; echo adds the newline.
    EXPECT_EQ(test::ReadText(capture / "rc"), "130\n");
    EXPECT_TRUE(Has(test::ReadText(capture / "err"), "interrupted twice"))
        << test::ReadText(capture / "err");
}

TEST_F(ChemstationCliTest, WithoutDataAnalysisNothingIsSent) {
    const CliRun run = Run("load-method --service " + env_.UniqueService());
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(Has(run.err, "Unable to connect to DataAnalysis")) << run.err;
}

} // namespace
} // namespace sorvane
