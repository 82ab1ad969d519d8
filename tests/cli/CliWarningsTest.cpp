// SPDX-License-Identifier: MIT
// What sorvane-cli would otherwise drop in silence: a batch line naming no data folder, a column
// configuration that does not load, a copy that fails, data files that fail to load.
#include "cli/CliRunner.h"
#include "cli/CliScratch.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

using test::CliRun;
using test::Quoted;

using test::Has;

// Spoils one input of a scratch data set, runs the command-line program on it and checks which
// problems end in a mere warning and which change the exit code. The members data, method,
// settings and scratch and the Run helper come from the base fixture. Of the faults tried here,
// just the failed copy makes the exit code non-zero; the others are named on the error stream
// while the command still succeeds.
class CliWarningsTest : public test::CliScratchTest {};

TEST_F(CliWarningsTest, BatchLinesThatNameNoDataFolderAreNamed) {
    test::WriteText(data + "/Mine.svb", "a.d\r\nGONE.D\r\nA.D \r\n");
    const std::string dataSet =
        "--data " + Quoted(data + "/Mine.svb") + " --method " + Quoted(method);
    // The batch file is the same for each command, so a command that reads it without passing the
    // warnings on fails here.
    for (const std::string& command : std::vector<std::string>{
             "dataset", "table", "export --format text --out " + Quoted(scratch / "x.txt")}) {
        const CliRun run = Run(command + " " + dataSet);
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_TRUE(Has(run.err, "line 2 \"GONE.D\" names no data folder")) << run.err;
        EXPECT_TRUE(Has(run.err, "line 3 \"A.D \" names no data folder")) << run.err;
        EXPECT_FALSE(Has(run.err, "line 1")) << run.err;
    }
}

TEST_F(CliWarningsTest, DefaultColumnConfigurationThatDoesNotLoadFallsBackWithAWarning) {
    // The file exists but is 1,100,000 semicolons without a line break, so the case is a present
    // file that is refused, not an absent one.
    test::WriteText(settings + "/Default.col", std::string(1100000, ';'));
    const CliRun run = Run("export --format text --out " + Quoted(scratch / "x.txt") + " --data " +
                           Quoted(data) + " --method " + Quoted(method));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "Default.col")) << run.err;
    EXPECT_TRUE(Has(run.err, "built-in column selection")) << run.err;
    EXPECT_TRUE(fs::exists(scratch / "x.txt"));
}

TEST_F(CliWarningsTest, FailedCopyIsNamedAndMakesTheExitCodeNonZero) {
    // This folder is not created, so the copy fails while the export itself succeeds; the output
    // must still name the exported file.
    const std::string missing = scratch / "no-such-folder";
    const CliRun run =
        Run("export --format text --out " + Quoted(scratch / "x.txt") + " --copy-to " +
            Quoted(missing) + " --data " + Quoted(data) + " --method " + Quoted(method));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Has(run.err, "no-such-folder")) << run.err;
    EXPECT_EQ(run.out, scratch / "x.txt" + "\n"); // the export itself was written
    EXPECT_TRUE(fs::exists(scratch / "x.txt"));

    // The counterpart with an existing target folder: the same export, written over the first one,
    // now ends with exit code 0.
    fs::create_directories(scratch / "copies");
    const CliRun copied =
        Run("export --format text --out " + Quoted(scratch / "x.txt") + " --copy-to " +
            Quoted(scratch / "copies") + " --data " + Quoted(data) + " --method " + Quoted(method));
    EXPECT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_TRUE(fs::exists(scratch / "copies/x.txt"));
}

TEST_F(CliWarningsTest, LoadFailuresCountEachDataFileOnce) {
    fixtures::SampleSpec noPrePost;
    noPrePost.withPrePost = false;
    // B.D lacks just the part that withPrePost controls, so the message counts one file and must
    // not add that values are empty.
    fixtures::WriteDataFolder(data, "B.D", noPrePost);
    const CliRun run = Run("export --format text --out " + Quoted(scratch / "x.txt") + " --data " +
                           Quoted(data) + " --method " + Quoted(method));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "1 data file(s) failed to load (B.D)")) << run.err;
    EXPECT_FALSE(Has(run.err, "their values are empty")) << run.err;
}

} // namespace
} // namespace sorvane
