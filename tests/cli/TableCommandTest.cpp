// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli table on a small data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

using test::CliRun;
using test::Quoted;

// The arguments travel as one command line, so callers have to quote the paths they put in it.
CliRun RunTable(const std::string& args) {
    return test::RunCli("table " + args);
}

// Two data folders whose name order and acquisition order disagree: A1 was acquired at 09:00 and
// B2 at 08:00. A test can thus tell from the first row which of the two orders applied.
class TableCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
        fixtures::SampleSpec later;
        later.acqTime = "05 Mar 20  09:00 am";
        // Only A1 names a level. B2 keeps what the writer gives by default, which the tests below
        // see as level 1.
        later.prePost = "[Sequence]\r\nLevel_ID=2\r\n";
        fixtures::WriteDataFolder(scratch.str(), "A1.D", later);
        fixtures::SampleSpec earlier;
        earlier.acqTime = "05 Mar 20  08:00 am";
        fixtures::WriteDataFolder(scratch.str(), "B2.D", earlier);
        // Stored already quoted, unlike `method`, so the tests append `data` as it is and wrap
        // `method` in Quoted themselves.
        data = Quoted(scratch.str());
    }

    nlohmann::json Json(const std::string& extra) {
        const CliRun run =
            RunTable("--json --data " + data + " --method " + Quoted(method) + " " + extra);
        EXPECT_EQ(run.exitCode, 0) << extra;
        // The output is parsed only after a successful run, since parse throws on text that is not
        // JSON.
        return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
    }

    test::ScratchDir scratch;
    std::string method;
    std::string data;
};

TEST_F(TableCommand, HeaderGroupsCaptionsAndRowsInAcquisitionOrder) {
    const nlohmann::json table = Json("");
    // One fixed and seven scrolling sample columns, then a band of eight per compound.
    std::vector<std::string> groups(8, "Sample");
    // Both bands are eight wide, so the groups number 8 + 8 + 8 = 24, the same as the captions and
    // the cells of a row.
    groups.insert(groups.end(), 8, "Benzene");
    groups.insert(groups.end(), 8, "Toluene");
    EXPECT_EQ(table["header_groups"].get<std::vector<std::string>>(), groups);
    const auto captions = table["captions"].get<std::vector<std::string>>();
    ASSERT_EQ(captions.size(), 24u);
    // Nine captions cover the eight sample columns and the first column of the Benzene band, which
    // pins where the sample part ends.
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 9),
              (std::vector<std::string>{"File", "Acquired", "Calibrated", "Level", "Name", "Type",
                                        "Comment", "Reject", "CorrExpRT"}));
    ASSERT_EQ(table["rows"].size(), 2u);
    // B2 comes first because it was acquired an hour earlier, and the file column drops the ".D"
    // of the folder name.
    EXPECT_EQ(table["rows"][0][0], "B2");
    EXPECT_EQ(table["rows"][0][1], "2020-03-05 08:00");
    EXPECT_EQ(table["rows"][0][3], "1");
    EXPECT_EQ(table["rows"][1][0], "A1");
    EXPECT_EQ(table["rows"][1][3], "2");
    EXPECT_EQ(table["rows"][1].size(), 24u);
}

TEST_F(TableCommand, SortsByTheNamedColumn) {
    // The key matches DataFile whatever its case. Sorting by name puts A1 first, the reverse of
    // the acquisition order.
    EXPECT_EQ(Json("--sort datafile")["rows"][0][0], "A1");
    EXPECT_EQ(Json("--sort CalibLevel")["rows"][0][0], "B2");
    // The number after the colon picks the compound, counted from 1, so this sorts by the response
    // of Toluene. Both rows must still be there.
    EXPECT_EQ(Json("--sort Response:2")["rows"].size(), 2u);
    // A caption names its column too.
    EXPECT_EQ(Json("--sort File")["rows"][0][0], "A1");
    EXPECT_EQ(Json("--sort level")["rows"][0][0], "B2");
}

TEST_F(TableCommand, AnUnknownSortKeyListsTheValidOnes) {
    const CliRun run = RunTable("--data " + data + " --method " + Quoted(method) + " --sort Nope");
    EXPECT_EQ(run.exitCode, 1);
    // The message must quote the rejected key, offer plain columns as name with caption in
    // brackets, and show the numbered form that compound columns take.
    EXPECT_NE(run.err.find("\"Nope\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("DataFile (File)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Response:N"), std::string::npos) << run.err;
}

TEST_F(TableCommand, TabSeparatedLines) {
    const CliRun run = RunTable("--data " + data + " --method " + Quoted(method));
    ASSERT_EQ(run.exitCode, 0);
    std::istringstream lines(run.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    // Two header lines, groups and captions, and then one line for each of the two data folders.
    ASSERT_EQ(all.size(), 4u);
    // Fourteen characters are two cells with their tabs: 6 + 1 + 6 + 1 here and 4 + 1 + 8 + 1 on
    // the next line.
    EXPECT_EQ(all[0].substr(0, 14), "Sample\tSample\t");
    EXPECT_EQ(all[1].substr(0, 14), "File\tAcquired\t");
    EXPECT_EQ(all[2].substr(0, 3), "B2\t");
    for (const std::string& line : all) {
        // 24 columns need 23 tabs on header and data lines alike, so an empty cell must still keep
        // its separator.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 23) << line;
    }
}

TEST_F(TableCommand, UsesTheColumnConfiguration) {
    const std::string col = scratch / "mine.col";
    test::WriteText(col, "[0]\r\nName=SampleName\r\nCaption=Sample name\r\nDataFixedColumns=1\r\n"
                         "[1]\r\nName=Response\r\nFormat=%d\r\n");
    // The configuration does not mention DataFile, yet the table must still open with File, and
    // the configured SampleName follows it under its new caption.
    const nlohmann::json table = Json("--columns " + Quoted(col));
    EXPECT_EQ(table["captions"][0], "File");
    EXPECT_EQ(table["captions"][1], "Sample name");
    EXPECT_EQ(table["header_groups"][2], "Sample");
}

TEST_F(TableCommand, RefusesWhatItCannotDo) {
    // Ends in a space so that a case can append its option directly. The last three cases replace
    // the data set or the method and so spell out both.
    const std::string base = "--data " + data + " --method " + Quoted(method) + " ";
    // The method has two compounds, so Response:0 and Response:3 lie just outside the valid 1 to
    // 2. An absent column configuration has an exit code of its own, 2, where the other refusals
    // give 1.
    const struct {
        std::string args;
        int exitCode;
    } cases[] = {
        {base + "--sort NoSuchColumn", 1},
        {base + "--sort Response", 1}, // a compound column needs its compound
        {base + "--sort Response:0", 1},
        {base + "--sort Response:3", 1},
        {base + "--sort Response:x", 1},
        {base + "--columns " + Quoted(scratch / "missing.col"), 2},
        // a data set or method that does not exist is refused, not shown as an empty table
        {"--data " + Quoted(scratch / "no-such-folder") + " --method " + Quoted(method), 1},
        {"--data " + Quoted(scratch / "missing.svb") + " --method " + Quoted(method), 1},
        {"--data " + data + " --method " + Quoted(scratch / "NoSuch.M"), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunTable(c.args).exitCode, c.exitCode) << c.args;
    }
}

TEST(TableCommandRealData, ShowsTheSampleColumnsOfRealDataFolders) {
    SORVANE_REQUIRE_REALDATA(dir);
    const CliRun run =
        RunTable("--json --data " + Quoted(dir) + " --method " + Quoted(dir + "/method-empty.M"));
    ASSERT_EQ(run.exitCode, 0);
    const nlohmann::json table = nlohmann::json::parse(run.out);
    EXPECT_EQ(table["captions"].size(), 8u); // a method without compounds: no bands
    ASSERT_EQ(table["rows"].size(), 3u);
    // Real files have no fixed expected values here, so the cells are only required to hold
    // something. Indexes 0, 1 and 4 are File, Acquired and Name in the default column order.
    for (const auto& row : table["rows"]) {
        EXPECT_FALSE(row[0].get<std::string>().empty());
        EXPECT_FALSE(row[1].get<std::string>().empty()) << row[0]; // acquired
        EXPECT_FALSE(row[4].get<std::string>().empty()) << row[0]; // sample name
    }
}

} // namespace
} // namespace sorvane
