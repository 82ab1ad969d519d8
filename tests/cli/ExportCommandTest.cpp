// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli export on a small data set.
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// The files of `folder` but the temporary files of writes, which must not be left either.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A disk without room for the export: exit code 2 with the file and the reason, and no file left
// behind (an older export of that name stays as it was).  The text export of this data set is
// smaller than the stdio buffer, so a write that trusts its buffer would claim success.
TEST_F(ExportCommandTest, AFullDiskExitsWith2AndLeavesNoFile) {
    const std::string common = "--data " + Q(data) + " --method " + Q(method);
    const struct {
        const char* format;
        const char* file;
        std::uint64_t limit;
        bool older; // an older export of the same name is there
    } cases[] = {
        {"text", "x.txt", 0, false},   {"text", "x.txt", 64, false},   {"text", "x.txt", 64, true},
        {"excel", "x.xlsx", 0, false}, {"excel", "x.xlsx", 600, true},
    };
    for (const auto& c : cases) {
#ifndef SORVANE_EXCEL_EXPORT
        if (std::string(c.format) == "excel") {
            continue;
        }
#endif
        const std::string name = std::string(c.format) + " " + std::to_string(c.limit);
        const test::ScratchDir out;
        if (c.older) {
            test::WriteText(out / c.file, "the older export");
        }
        const CliRun run = test::RunCliUnderSizeLimit(
            c.limit, "export " + common + " --format " + c.format + " --out " + Q(out / c.file),
            "SORVANE_SETTINGS_DIR=" + Q(settings) + " ");
        EXPECT_EQ(run.exitCode, 2) << name << ": " << run.err;
        EXPECT_NE(run.err.find(out / c.file + ": "), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;
        if (std::string(c.format) == "text") {
            EXPECT_NE(run.err.find("(File too large)"), std::string::npos) << name << run.err;
        }
        const std::vector<std::string> left =
            c.older ? std::vector<std::string>{c.file} : std::vector<std::string>{};
        EXPECT_EQ(FilesIn(out.str()), left) << name;
        if (c.older) {
            EXPECT_EQ(test::ReadText(out / c.file), "the older export") << name;
        }
    }
}

// The same on a disk that really is full (where a small tmpfs may be mounted).
TEST_F(ExportCommandTest, ExportToAFullVolumeExitsWith2) {
    test::SmallVolume volume(scratch / "volume", 64 * 1024);
    if (!volume.Mounted()) {
        GTEST_SKIP() << volume.Reason();
    }
    volume.Fill(0);
    const std::string file = scratch / "volume/x.txt";
    const CliRun run = RunExport(settings, "--data " + Q(data) + " --method " + Q(method) +
                                               " --format text --out " + Q(file));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(
        run.err.find("export: " + file + ": cannot write the file (No space left on device)\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(FilesIn(scratch / "volume"), std::vector<std::string>{"filler"});
}

} // namespace
} // namespace sorvane
