// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli on a small data set.
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace sorvane {
namespace {

using test::CliRun;
using test::Quoted;
using test::RunCli;

// Writes small data folders with known content, runs the dataset command on them and compares what
// it lists with that content. The first test gives three folders different acquisition times, one
// of them another calibration and one no readable results, and checks order, calibration state and
// failures in the JSON and one line of the text form. The second checks the exit code when the
// method or the data folder does not exist.
TEST(DatasetCommandTest, ListsCompoundsLevelsAndFilesInAcquisitionOrder) {
    test::ScratchDir scratch;
    const std::string method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
    fixtures::SampleSpec late;
    late.acqTime = "05 Mar 20  09:00 am";
    fixtures::WriteDataFolder(scratch.str(), "LATE.D", late);
    fixtures::SampleSpec early;
    // An hour before LATE.D although written after it: the expected order EARLY, LATE, BROKEN
    // matches neither the order of writing nor the alphabet.
    early.acqTime = "05 Mar 20  08:00 am";
    // A calibration other than the default one makes needs_requant true here, while LATE.D keeps
    // the default and reads false.
    early.calibrated = fixtures::kCalibratedB;
    fixtures::WriteDataFolder(scratch.str(), "EARLY.D", early);
    fixtures::SampleSpec broken;
    broken.acqTime = "05 Mar 20  10:00 am";
    // A folder without these parts must still be listed, with one failure for each missing file.
    broken.withResults = false;
    broken.withPrePost = false;
    fixtures::WriteDataFolder(scratch.str(), "BROKEN.D", broken);

    // The method path ends in a slash here and not in the text run below; both forms must work.
    const CliRun run = RunCli("dataset --json --data " + Quoted(scratch.str()) + " --method " +
                              Quoted(method + "/"));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["compounds"], nlohmann::json({"Benzene", "Toluene"}));
    EXPECT_EQ(json["levels"], nlohmann::json({"1", "2", "3"}));
    EXPECT_EQ(json["calibrated"], "2009-03-05T14:22:31");
    const auto& files = json["files"];
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]["name"], "EARLY.D");
    EXPECT_EQ(files[0]["needs_requant"], true);
    EXPECT_EQ(files[0]["failures"], nlohmann::json::array());
    EXPECT_EQ(files[1]["name"], "LATE.D");
    EXPECT_EQ(files[1]["needs_requant"], false);
    EXPECT_EQ(files[2]["name"], "BROKEN.D");
    EXPECT_EQ(files[2]["path"], scratch / "BROKEN.D");
    EXPECT_EQ(files[2]["failures"], nlohmann::json({"Failed VOC.res", "Failed PRE_POST.INI"}));
    // A file whose results did not load counts as needing requantitation too.
    EXPECT_EQ(files[2]["needs_requant"], true);

    const CliRun text =
        RunCli("dataset --data " + Quoted(scratch.str()) + " --method " + Quoted(method));
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("    Failed PRE_POST.INI\n"), std::string::npos) << text.out;
}

TEST(DatasetCommandTest, MissingMethodOrDataFolderIsAnError) {
    test::ScratchDir scratch;
    const std::string method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
    // Both cases give 1 here, whereas the export command answers the same two mistakes with 2.
    EXPECT_EQ(RunCli("dataset --data " + Quoted(scratch.str()) + " --method " +
                     Quoted(scratch / "NONE.M"))
                  .exitCode,
              1);
    EXPECT_EQ(
        RunCli("dataset --data " + Quoted(scratch / "nowhere") + " --method " + Quoted(method))
            .exitCode,
        1);
}

} // namespace
} // namespace sorvane
