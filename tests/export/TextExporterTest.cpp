// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ExportFixture.h"
#include "export/ExportFiles.h"
#include "export/TextExporter.h"
#include "platform/FileSystem.h"

namespace sorvane::test {
namespace {

using enum TGridColumnType;

// The lines of an export text without their CR LF; fails when a line break is not CR LF or the
// text does not end with one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at the CR LF pair, so "a\r\n\r\n" gives "a" and an empty line. Empty text gives no
    // lines and no failure.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF: " << text.substr(start);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // A lone CR or LF does not split above and stays inside its line: "a\nb\r\n" arrives here as
    // the single line "a\nb" and fails.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF: " << line;
    }
    return lines;
}

// "File" and "Compound" fields of every data line, as "S1/Benzene".
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> keys;
    const auto lines = Lines(text);
    // Starts at 1 to leave out the header line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string file, compound;
        // Fields are taken by position, so the output columns must begin with the file and the
        // compound. An empty compound field gives a key such as "S2/".
        std::getline(fields, file, '\t');
        std::getline(fields, compound, '\t');
        keys.push_back(file + "/" + compound);
    }
    return keys;
}

TEST(TextExport, HeaderAndOneLinePerDataFileAndCompoundEachFieldFollowedByTab) {
    ExportFixture fx({"Benzene", "Toluene", "Xylene"});
    fx.AddFolder({"S1", {{100, 1.5, 2}, {200, 2.25, 2}, {300, 0, 0}}});
    fx.AddFolder({"S2", {}, "[Review]\r\nComment=late\r\n"}); // no results file
    fx.Output({gcDataFile, gcCompoundName, gcSampleComment, gcConcentration, gcQualified});

    const std::string text = BuildTextExport(fx.Files, fx.Columns, {});
    const auto lines = Lines(text);
    // One header plus two data files times three compounds: the file without results still gets a
    // line per compound of the method.
    ASSERT_EQ(lines.size(), 1u + 2 * 3);
    EXPECT_EQ(lines[0], "File\tCompound\tComment\tConc\tQ\t");
    EXPECT_EQ(lines[1], "S1\tBenzene\t\t1.500\t2\t");
    EXPECT_EQ(lines[2], "S1\tToluene\t\t2.250\t2\t");
    EXPECT_EQ(lines[3], "S1\tXylene\t\t\t\t"); // Conc 0 and Q 0 are hidden zeros
    // Sample values repeat on every line of their data file; a file without results gives
    // empty compound fields.
    for (std::size_t i = 4; i <= 6; ++i) {
        EXPECT_EQ(lines[i], "S2\t\tlate\t\t\t");
    }
}

TEST(TextExport, EmptyOutputColumnsGiveBareLineBreaks) {
    ExportFixture fx({"Benzene", "Toluene"});
    fx.AddFolder({"S1", {{}, {}}});
    fx.AddFolder({"S2", {{}, {}}});
    fx.Output({});
    // Five line breaks: the header and two files times two compounds. With no columns there is not
    // even a tab on a line.
    EXPECT_EQ(BuildTextExport(fx.Files, fx.Columns, {}), "\r\n\r\n\r\n\r\n\r\n");
}

TEST(TextExport, ExclusionsKeepMissingValuesExceptAMissingReject) {
    ExportFixture fx({"A", "B", "C", "D"});
    // Q 0, 1, 2, 2 and Conc -0.5, 0, 0.25, 3.
    fx.AddFolder({"S1", {{10, -0.5, 0}, {10, 0, 1}, {10, 0.25, 2}, {10, 3, 2}}});
    // The PRE_POST.INI text is left at its default, Reject=0, so this file can pass the reject
    // option although it has no results.
    fx.AddFolder({"S2", {}}); // no results: Q and Conc missing
    fx.AddFolder(
        {"S3", {{10, 1, 2}, {10, 1, 2}, {10, 1, 2}, {10, 1, 2}}, "[Review]\r\nReject=1\r\n"});
    fx.AddFolder({"S4", {{10, 1, 2}, {10, 1, 2}, {10, 1, 2}, {10, 1, 2}}, ""}); // no PRE_POST.INI
    fx.Output({gcDataFile, gcCompoundName});
    const std::string s1 = "S1", s2 = "S2", s3 = "S3", s4 = "S4";
    // Without options nothing is dropped, which gives the full count the cases below cut down.
    ASSERT_EQ(Lines(BuildTextExport(fx.Files, fx.Columns, {})).size(), 1u + 4 * 4);

    struct Case {
        const char* what;
        // The three values stand for zero concentration, qualifier out of range and rejected
        // samples, in that order.
        TTextExportOptions options;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> all3 = {s3 + "/A", s3 + "/B", s3 + "/C", s3 + "/D"};
    const std::vector<std::string> all4 = {s4 + "/A", s4 + "/B", s4 + "/C", s4 + "/D"};
    // The compound field is empty without results, so the four keys are alike; comparing whole
    // vectors still checks that there are four.
    const std::vector<std::string> none2 = {s2 + "/", s2 + "/", s2 + "/", s2 + "/"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    // In S1 the concentration option drops A (-0.5) and B (0), and the qualifier option drops the
    // same two for Q 0 and 1, so both leave C and D. The reject option looks at the sample, not
    // the compound: it takes out S3 and S4 whole and leaves S1 complete. S2 survives in each case,
    // since a missing Q or Conc does not count as a bad one.
    const Case cases[] = {
        {"zero concentration drops 0 and negatives",
         {true, false, false},
         join({{s1 + "/C", s1 + "/D"}, none2, all3, all4})},
        {"qualifier out of range drops Q 0 and 1",
         {false, true, false},
         join({{s1 + "/C", s1 + "/D"}, none2, all3, all4})},
        {"rejected samples drops Reject 1 and a missing PRE_POST.INI",
         {false, false, true},
         join({{s1 + "/A", s1 + "/B", s1 + "/C", s1 + "/D"}, none2})},
        {"all three", {true, true, true}, join({{s1 + "/C", s1 + "/D"}, none2})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Keys(BuildTextExport(fx.Files, fx.Columns, c.options)), c.keys) << c.what;
    }
}

TEST(TextExport, FieldsWithTabsOrLineBreaksCannotSplitTheLine) {
    ExportFixture fx({"A"});
    fx.AddFolder({"S1", {{}}, "[Review]\r\nComment=left\tright\r\n"});
    fx.Output({gcSampleComment, gcCompoundName});
    const auto lines = Lines(BuildTextExport(fx.Files, fx.Columns, {}));
    ASSERT_EQ(lines.size(), 2u);
    // The tab inside the comment becomes a space, so the line keeps two fields and the compound
    // stays in its column.
    EXPECT_EQ(lines[1], "left right\tA\t");
}

TEST(TextExport, WritesAnsiFileAndCopiesIt) {
    ExportFixture fx({"\xC3\xA4thylbenzol"}); // "äthylbenzol" in UTF-8
    fx.AddFolder({"S1", {{}}});
    fx.Output({gcCompoundName});
    const std::string copies = fx.Scratch("copies");
    std::filesystem::create_directories(copies);

    // The name is passed without an extension; the export adds ".txt" and returns the full path.
    const std::string file = ExportToText(fx.Files, fx.Columns, {}, fx.Scratch("out"), copies);
    EXPECT_EQ(file, fx.Scratch("out") + ".txt");
    // Text is UTF-8 in memory and ANSI in the file: the two bytes C3 A4 come out as the single
    // byte E4. The hex escape ends before the "t" because that is no hex digit.
    EXPECT_EQ(ReadText(file), "Compound\t\r\n\xE4thylbenzol\t\r\n");
    EXPECT_EQ(ReadText(copies + "/out.txt"), ReadText(file));
}

TEST(TextExport, FailedCopyIsIgnoredAndFailedWriteThrowsWithoutCopy) {
    ExportFixture fx({"A"});
    fx.AddFolder({"S1", {{}}});
    fx.Output({gcCompoundName});
    // The copy folder does not exist, yet the call must return normally and leave the main file in
    // place.
    const std::string file =
        ExportToText(fx.Files, fx.Columns, {}, fx.Scratch("out"), fx.Scratch("missing/folder"));
    EXPECT_TRUE(platform::FileExists(file));

    const std::string copies = fx.Scratch("copies");
    // The copy folder exists this time, so finding it empty shows that the failed write stopped
    // the export before the copy, not that the copy had nowhere to go.
    std::filesystem::create_directories(copies);
    EXPECT_THROW(ExportToText(fx.Files, fx.Columns, {}, fx.Scratch("no/such/dir/out"), copies),
                 platform::FileError);
    EXPECT_TRUE(std::filesystem::is_empty(copies));
}

} // namespace
} // namespace sorvane::test
