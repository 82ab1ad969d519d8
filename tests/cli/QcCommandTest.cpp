// SPDX-License-Identifier: MIT
// sorvane-cli qc on the demo set, which carries one case of each QC rule, and on rules files of
// the method folder: the flags, the notes of rules without a reference, a bad rules file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

using test::CliRun;
using test::Quoted;

// Writes a demo data set, runs the qc command on it and compares the flags raised with a fixed
// list. SetUp makes the set anew for each test, so a test may add a rules file or a batch file to
// it before it starts the program. Qc builds the command line, Json parses the output of a run,
// and Keys reduces the flags to data file, compound and rule so that a whole run compares as one
// list. The last test checks that the table and export commands show the same flags.
class QcCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // demo set.
        ASSERT_EQ(test::RunCli("demo " + Quoted(scratch / "demo") + " --quiet").exitCode, 0);
        method = scratch / "demo/VOCPAH.M";
        data = scratch / "demo/data";
        // An empty settings folder: the user's own QC.ini stays out of the test.
        std::filesystem::create_directories(scratch.path() / "settings");
    }

    // An empty dataSet stands for the whole data folder; a test passes the path of a batch file to
    // check part of it.
    CliRun Qc(const std::string& extra, const std::string& dataSet = {}) {
        return test::RunCli("qc --data " + Quoted(dataSet.empty() ? data : dataSet) + " --method " +
                                Quoted(method) + " " + extra,
                            "SORVANE_SETTINGS_DIR=" + Quoted(scratch / "settings/") + " ");
    }

    // A failed run is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
    // value, and yields an empty object, because the output of such a run need not be JSON.
    nlohmann::json Json() {
        const CliRun run = Qc("--json");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
    }

    test::ScratchDir scratch;
    std::string method;
    std::string data;
};

using Key = std::tuple<std::string, std::string, std::string>;

// Keeps the order of the flags, so a comparison of keys checks the order as well. "flags" must be
// present: operator[] on a const object does not add a missing key.
std::vector<Key> Keys(const nlohmann::json& out) {
    std::vector<Key> keys;
    for (const auto& f : out["flags"]) {
        keys.emplace_back(f["data_file"], f["compound"], f["rule"]);
    }
    return keys;
}

TEST_F(QcCommand, TheDemoSetCarriesOneCaseOfEachRule) {
    const nlohmann::json out = Json();
    // The order counts twice: for the comparison of the keys and for the positions used below,
    // where f[1] is the surrogate of 012_MW-05 and f[6] the check 020_CCV2.
    const std::vector<Key> expected = {
        {"011_MW-04", "Benzene", "Qualifier"},
        {"012_MW-05", "Toluene-d8", "SurrogateRecovery"},
        {"016_MW-09", "Chlorobenzene-d5", "IstdRetention"},
        {"017_MW-10", "1,4-Dichlorobenzene-d4", "IstdResponse"},
        // Not a planted case: the random draws put this surrogate just above its limit.
        {"018_MW-11", "4-Bromofluorobenzene", "SurrogateRecovery"},
        {"019_BLK2", "Toluene", "Blank"},
        {"020_CCV2", "Trichloroethene", "ContinuingCalibration"}};
    EXPECT_EQ(Keys(out), expected);
    EXPECT_TRUE(out["notes"].empty());
    // No rules file was read, so the flags above come from the built-in rules.
    EXPECT_TRUE(out["rules_files"].empty());
    // The planted sizes, within the noise of the demo's measurements: 40 % of the internal
    // standard's response, 36 s late, 27.5 % above the check's level, 2.5 in the blank, a
    // surrogate at 61.5 % of its 50 spiked.
    const auto& f = out["flags"];
    EXPECT_NEAR(f[1]["measure"].get<double>(), 61.5, 3.0);
    EXPECT_DOUBLE_EQ(f[1]["reference"].get<double>(), 50.0);
    EXPECT_NEAR(f[2]["measure"].get<double>(), 36.0, 2.0);
    EXPECT_NEAR(f[3]["measure"].get<double>(), 40.0, 4.0);
    EXPECT_EQ(f[3]["reference_of"], "continuing calibration 007_CCV1");
    // The measure is the value in percent of the reference, for example 400 against 1000 gives 40.
    // Both sides come from the same numbers, hence the tiny tolerance where the planted sizes need
    // a wide one.
    EXPECT_NEAR(f[3]["value"].get<double>() / f[3]["reference"].get<double>() * 100,
                f[3]["measure"].get<double>(), 1e-9);
    EXPECT_NEAR(f[5]["value"].get<double>(), 2.5, 0.15);
    EXPECT_NEAR(f[6]["measure"].get<double>(), 27.5, 3.0);
    // The limits appear as text and as numbers, and the two have to agree: 20 % either way means a
    // low limit of -20.
    EXPECT_EQ(f[6]["limits"], "\u00b120 %");
    EXPECT_EQ(f[6]["low"], -20.0);
    // A qualifier flag has no reference value, which is written as null and not as 0.
    EXPECT_TRUE(f[0]["reference"].is_null());
}

TEST_F(QcCommand, TextListsOneFlagPerLineAndFlagsAreNoFailure) {
    const CliRun run = Qc("");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One header line and the seven flags of the demo set; the header shifts flag 5, the blank, to
    // lines[6].
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "DataFile\tCompound\tRule\tValue\tReference\tMeasure\tLimits");
    EXPECT_EQ(lines[6].rfind("019_BLK2\tToluene\tBlank\t", 0), 0u) << lines[6];
    // From the last tab to the end of the line, which is the Limits column.
    EXPECT_EQ(lines[6].substr(lines[6].rfind('\t')), "\tat most 0");
}

TEST_F(QcCommand, TheMethodFoldersRulesFileChangesTheChecks) {
    // Each section takes one flag off the seven: the qualifier rule is off, the 2.5 of Toluene in
    // the blank lies under its reporting limit of 3, and the surrogate of 018_MW-11 stays under
    // 135. The one of 012_MW-05 remains, as its recovery of about 61.5 % is too low, not too high.
    test::WriteText(method + "/QC.ini", "[Qualifier]\r\nEnabled=0\r\n[ReportingLimits]\r\n"
                                        "Toluene=3\r\n[SurrogateRecovery]\r\nHigh=135\r\n");
    const nlohmann::json out = Json();
    const std::vector<Key> expected = {{"012_MW-05", "Toluene-d8", "SurrogateRecovery"},
                                       {"016_MW-09", "Chlorobenzene-d5", "IstdRetention"},
                                       {"017_MW-10", "1,4-Dichlorobenzene-d4", "IstdResponse"},
                                       {"020_CCV2", "Trichloroethene", "ContinuingCalibration"}};
    EXPECT_EQ(Keys(out), expected);
    EXPECT_EQ(out["rules_files"], nlohmann::json::array({method + "/QC.ini"}));
}

TEST_F(QcCommand, RulesWithoutReferenceAreNotedOnce) {
    // A batch of samples only: no calibration run holds the internal standards' references.
    test::WriteText(data + "/Samples only.svb", "010_MW-03.D\r\n011_MW-04.D\r\n013_MW-06.D\r\n");
    const CliRun run = Qc("--json", data + "/Samples only.svb");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    // The qualifier rule still works without a calibration run and gives the same flag as in the
    // full set.
    EXPECT_EQ(Keys(out), (std::vector<Key>{{"011_MW-04", "Benzene", "Qualifier"}}));
    const std::string note = "qc: warning: Initial calibration: no calibration runs in the data "
                             "set; not checked\n";
    EXPECT_NE(run.err.find(note), std::string::npos) << run.err;
    // The first and the last occurrence are at the same place, so the note appears exactly once.
    EXPECT_EQ(run.err.find(note), run.err.rfind(note));
    EXPECT_NE(run.err.find("Internal-standard response: no calibration run in the data set "
                           "holds Fluorobenzene; not checked"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(out["notes"].size(), 9u) << out["notes"]; // 4 internal standards x 2 rules, ICAL
}

TEST_F(QcCommand, ABadRulesFileIsAnErrorNamingIt) {
    test::WriteText(method + "/QC.ini", "[IstdResponse]\r\nLow=fifty\r\n");
    const CliRun run = Qc("");
    EXPECT_EQ(run.exitCode, 2);
    // The whole error text is compared, so a second message would fail the test. It names the
    // file, the section, the key and the rejected value.
    EXPECT_EQ(run.err, "qc: " + method +
                           "/QC.ini: [IstdResponse] Low: \"fifty\" is not a "
                           "number\n");
    // No flags may be printed from rules that were read in part.
    EXPECT_TRUE(run.out.empty());
}

TEST_F(QcCommand, TableAndExportSeeTheSameFlags) {
    // A configuration that adds the "QC flags" column to the sample columns.
    test::WriteText(scratch / "qc.col", "[0]\r\nName=QcFlags\r\nDataSampleColumns=1\r\n");
    const std::string env = "SORVANE_SETTINGS_DIR=" + Quoted(scratch / "settings/") + " ";
    const std::string set = " --data " + Quoted(data) + " --method " + Quoted(method);
    const CliRun table =
        test::RunCli("table --json --columns " + Quoted(scratch / "qc.col") + set, env);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const nlohmann::json grid = nlohmann::json::parse(table.out);
    const auto captions = grid["captions"].get<std::vector<std::string>>();
    // The column is looked up by its caption, since its position depends on the other columns. If
    // it is absent, the result equals the number of captions and the next assertion stops the
    // test.
    const auto at = std::find(captions.begin(), captions.end(), "QC flags") - captions.begin();
    ASSERT_LT(at, static_cast<long>(captions.size()));
    std::map<std::string, std::string> counts;
    for (const auto& row : grid["rows"]) {
        // Keyed by the first column, the data file's name; the cell holds the number of flags as
        // text.
        counts[row[0].get<std::string>()] = row[static_cast<std::size_t>(at)];
    }
    EXPECT_EQ(counts["019_BLK2"], "1");
    EXPECT_EQ(counts["008_MW-01"], "0");
    EXPECT_EQ(counts["011_MW-04"], "1");

    const CliRun text = test::RunCli(
        "export --format text --qc-flags --out " + Quoted(scratch / "out.txt") + set, env);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::string exported = test::ReadText(scratch / "out.txt");
    // Eleven characters from nine before the first line end: the eight of "QC flags", a tab and
    // the two of the line end. This shows that the column is the last one.
    EXPECT_EQ(exported.substr(exported.find("\r\n") - 9, 11), "QC flags\t\r\n");
    const auto blank = exported.find("Blank: ");
    ASSERT_NE(blank, std::string::npos);
    // Goes back from the flag's text to the previous line end and past its two characters, to the
    // first character of that line.
    const auto lineStart = exported.rfind("\r\n", blank) + 2;
    // The default output columns start with the sample name; the one blank line with a flag.
    EXPECT_EQ(exported.substr(lineStart, exported.find('\t', lineStart) - lineStart),
              "Method blank");
    // The flag's text stands in one line of the export, and that line is the one for Toluene.
    EXPECT_EQ(exported.find("Blank: ", blank + 1), std::string::npos);
    EXPECT_NE(exported.substr(lineStart, blank - lineStart).find("\tToluene\t"), std::string::npos);
}

} // namespace
} // namespace sorvane
