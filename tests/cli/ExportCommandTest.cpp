// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli export on a small data set.
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace sorvane {
namespace {

using test::CliRun;

// With an empty settings folder, so the built-in column selection is used.
CliRun RunExport(const std::string& settings, const std::string& args) {
    return test::RunCli("export " + args, "SORVANE_SETTINGS_DIR=" + test::Quoted(settings) + " ");
}

std::string Q(const std::string& s) {
    return test::Quoted(s);
}

class ExportCommandTest : public ::testing::Test {
  protected:
    ExportCommandTest() {
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(data);
        method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
        fixtures::WriteDataFolder(data, "A.D");
        fixtures::WriteDataFolder(data, "B.D");
    }
    test::ScratchDir scratch;
    std::string settings = scratch / "settings";
    std::string data = scratch / "Run 5";
    std::string method;
};

TEST_F(ExportCommandTest, TextAndExcelWithAndWithoutOut) {
    const std::string common = "--data " + Q(data) + " --method " + Q(method);
    const CliRun text = RunExport(settings, common + " --format text --out " + Q(scratch / "x"));
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, scratch / "x.txt" + "\n");
    const std::string body = test::ReadText(scratch / "x.txt");
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1 + 2 * 2); // header + files × compounds

    // The file-name rule: beside the data folders, "<folder name>_all_<yyyymmdd_hhnnss>".
    SORVANE_REQUIRE_EXCEL_WRITER();
    const CliRun excel = RunExport(settings, common + " --format excel");
    ASSERT_EQ(excel.exitCode, 0);
    const std::string prefix = data + "/Run 5_all_";
    ASSERT_EQ(excel.out.rfind(prefix, 0), 0u) << excel.out;
    EXPECT_EQ(excel.out.size(), prefix.size() + 15 + 5 + 1) << excel.out; // stamp, ".xlsx", LF
    EXPECT_TRUE(std::filesystem::exists(excel.out.substr(0, excel.out.size() - 1)));
}

TEST_F(ExportCommandTest, OutNamesExactlyTheFileWritten) {
    const std::string common = "--data " + Q(data) + " --method " + Q(method) + " --format text";
    std::filesystem::create_directories(scratch / "exports");
    const struct {
        std::string out;
        std::string written; // empty: the default name inside the folder
    } cases[] = {
        {scratch / "plain", scratch / "plain.txt"},
        {scratch / "upper.TXT", scratch / "upper.TXT"},
        {scratch / "other.csv", scratch / "other.csv"},
        {scratch / "exports", ""},
    };
    for (const auto& c : cases) {
        const CliRun run = RunExport(settings, common + " --out " + Q(c.out));
        ASSERT_EQ(run.exitCode, 0) << c.out << ": " << run.err;
        const std::string written = run.out.substr(0, run.out.size() - 1);
        if (c.written.empty()) {
            const std::string prefix = c.out + "/Run 5_all_";
            EXPECT_EQ(written.rfind(prefix, 0), 0u) << written;
            EXPECT_EQ(written.size(), prefix.size() + 15 + 4) << written; // stamp, ".txt"
        } else {
            EXPECT_EQ(written, c.written);
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(written)) << written;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "upper.txt"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "other.csv.txt"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "exports.txt"));
}

TEST_F(ExportCommandTest, RefusedArguments) {
    const std::string common = "--data " + Q(data) + " --method " + Q(method);
    struct Case {
        std::string args;
        int exitCode;
    };
    const Case cases[] = {
        {common + " --format text --exclude zero,often", 1},
        {common + " --format excel --exclude zero", 1},
        {"--data " + Q(data) + " --method " + Q(scratch / "NONE.M") + " --format text", 2},
        {"--data " + Q(scratch / "nowhere") + " --method " + Q(method) + " --format text", 2},
        {common + " --format text --columns " + Q(scratch / "missing.col"), 2},
        {common + " --format text --out " + Q(scratch / "no/such/dir/x"), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunExport(settings, c.args).exitCode, c.exitCode) << c.args;
    }
}

} // namespace
} // namespace sorvane
