// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli on a small data set.
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace sorvane {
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
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.out += buffer.data();
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

TEST(DatasetCommandTest, ListsCompoundsLevelsAndFilesInAcquisitionOrder) {
    test::ScratchDir scratch;
    const std::string method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
    fixtures::SampleSpec late;
    late.acqTime = "05 Mar 20  09:00 am";
    fixtures::WriteDataFolder(scratch.str(), "LATE.D", late);
    fixtures::SampleSpec early;
    early.acqTime = "05 Mar 20  08:00 am";
    early.calibrated = fixtures::kCalibratedB;
    fixtures::WriteDataFolder(scratch.str(), "EARLY.D", early);
    fixtures::SampleSpec broken;
    broken.acqTime = "05 Mar 20  10:00 am";
    broken.withResults = false;
    broken.withPrePost = false;
    fixtures::WriteDataFolder(scratch.str(), "BROKEN.D", broken);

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
    EXPECT_EQ(files[2]["needs_requant"], true);

    const CliRun text =
        RunCli("dataset --data " + Quoted(scratch.str()) + " --method " + Quoted(method));
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("    Failed PRE_POST.INI\n"), std::string::npos) << text.out;
}

TEST(DatasetCommandTest, MissingMethodOrDataFolderIsAnError) {
    test::ScratchDir scratch;
    const std::string method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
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
