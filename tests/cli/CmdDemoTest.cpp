// SPDX-License-Identifier: MIT
// `sorvane-cli demo`: writes the set and says where it went; refuses options out of range
// without writing anything.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace sorvane::test {
namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
};

CliRun RunCli(const std::string& args) {
    const std::string command =
        std::string(SORVANE_BINARY_DIR) + "/app/sorvane-cli " + args + " 2>/dev/null";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        run.out += buf;
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CmdDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(SORVANE_BINARY_DIR) + "/app/sorvane-cli")) {
            GTEST_SKIP() << "sorvane-cli is not built";
        }
    }
};

TEST_F(CmdDemoTest, WritesTheSetAndNamesItsParts) {
    ScratchDir dir;
    const CliRun run = RunCli("demo '" + dir.str() + "/set' --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("VOCPAH.M"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(20)"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set/VOCPAH.M/qdb.mth"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set/data/Samples.svb"));
}

TEST_F(CmdDemoTest, OptionsOutOfRangeAreRefused) {
    ScratchDir dir;
    for (const char* options : {"--samples 19", "--compounds 39", "--samples many"}) {
        const CliRun run = RunCli("demo '" + dir.str() + "/set' " + options);
        EXPECT_NE(run.exitCode, 0) << options;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "set")) << options;
    }
    EXPECT_NE(RunCli("demo").exitCode, 0);
}

} // namespace
} // namespace sorvane::test
