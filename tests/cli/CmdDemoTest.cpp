// SPDX-License-Identifier: MIT
// `sorvane-cli demo`: writes the set and says where it went; refuses options out of range
// without writing anything.
#include "cli/CliRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sorvane::test {
namespace {

// Starts the built program's demo command on a scratch folder and judges it by the exit code, the
// messages and the files that exist afterwards. SetUp skips each test when the program has not
// been built, so a partial build shows skips instead of failures. Every test makes its own scratch
// folder, so the tests need no order among themselves.
class CmdDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!CliBuilt()) {
            GTEST_SKIP() << "sorvane-cli is not built";
        }
    }
};

TEST_F(CmdDemoTest, WritesTheSetAndNamesItsParts) {
    ScratchDir dir;
    const CliRun run = RunCli("demo " + Quoted(dir / "set") + " --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("VOCPAH.M"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(20)"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set/VOCPAH.M/qdb.mth"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set/data/Samples.svb"));
}

TEST_F(CmdDemoTest, AFolderHoldingADataSetIsRefusedUnlessForced) {
    ScratchDir dir;
    // Both folders are empty: their names alone are enough for the refusal.
    std::filesystem::create_directories(dir.path() / "set/data/OLD.D");
    std::filesystem::create_directories(dir.path() / "set/Mine.M");
    const CliRun refused = RunCli("demo " + Quoted(dir / "set") + " --quiet");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("already holds a data set"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("1 data folder(s)"), std::string::npos) << refused.err;
    // The refusal has to come before the first write, so nothing of the new set may be there.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "set/settings"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "set/data/Samples.svb"));

    // The same folder again: the set is now written beside OLD.D, which is reported on the error
    // stream although the exit code is 0.
    const CliRun forced = RunCli("demo " + Quoted(dir / "set") + " --quiet --force");
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set/data/Samples.svb"));
    EXPECT_NE(forced.err.find("did not write: OLD.D"), std::string::npos) << forced.err;
}

TEST_F(CmdDemoTest, OptionsOutOfRangeAreRefused) {
    ScratchDir dir;
    // Two numbers out of range and one value that is no number; in each case not even the target
    // folder may be created.
    for (const char* options : {"--samples 19", "--compounds 39", "--samples many"}) {
        const CliRun run = RunCli("demo " + Quoted(dir / "set") + " " + options);
        EXPECT_NE(run.exitCode, 0) << options;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "set")) << options;
    }
    // The target folder is a required argument.
    EXPECT_NE(RunCli("demo").exitCode, 0);
}

} // namespace
} // namespace sorvane::test
