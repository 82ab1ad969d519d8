// SPDX-License-Identifier: MIT
// The shipped program carries no test hook: the crash tests' kill switch is ignored.
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sorvane {
namespace {

// Runs a text export with SORVANE_FAULT_KILL_AFTER set and expects it to end as it would without
// the variable. The test is skipped when the program has not been built.
TEST(ShippedBuild, TheFaultInjectionVariableChangesNothing) {
    if (!test::CliBuilt()) {
        GTEST_SKIP() << "sorvane-cli is not built";
    }
    test::ScratchDir scratch;
    const std::string data = scratch / "data";
    std::filesystem::create_directories(data);
    const std::string method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
    fixtures::WriteDataFolder(data, "A.D");
    // The name has no extension; the export adds ".txt", which is why the check at the end appends
    // it.
    const std::string out = scratch / "x";
    const test::CliRun run =
        test::RunCli("export --data " + test::Quoted(data) + " --method " + test::Quoted(method) +
                         " --format text --out " + test::Quoted(out),
                     "SORVANE_SETTINGS_DIR=" + test::Quoted(scratch / "settings") +
                         " SORVANE_FAULT_KILL_AFTER=1 ");
    // A run killed part-way would show here as another exit code.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out + ".txt"));
}

} // namespace
} // namespace sorvane
