// SPDX-License-Identifier: MIT
// The exports with the QC flags: the "QC flags" sample column counts them, and the option adds
// the flag texts to the compound they belong to (a last field of the text lines, a last column
// of each compound block of the workbook).
#include <gtest/gtest.h>

#include <sstream>

#include "ExportFixture.h"
#include "XlsxReadBack.h"
#include "columns/QcDataSet.h"
#include "export/ExcelExporter.h"
#include "export/TextExporter.h"

namespace sorvane::test {
namespace {

using enum TGridColumnType;

// Two samples of Benzene and Toluene; S1's Toluene carries two flags, S2 none.
class QcFlagsExport : public ::testing::Test {
  protected:
    QcFlagsExport() : fx({"Benzene", "Toluene"}) {
        TDataFile& s1 = fx.AddFolder({"S1", {{100, 1.5, 2}, {200, 2.25, 1}}});
        fx.AddFolder({"S2", {{100, 0, 2}, {200, 0, 2}}});
        flags.Flags.push_back(
            {&s1, "S1", "Toluene",
             TQcFlag{0, 1, TQcRule::Blank, 2.25, 0, "reporting limit", 2.25, -kQcMissing, 0}});
        flags.Flags.push_back(
            {&s1, "S1", "Toluene", TQcFlag{0, 1, TQcRule::Qualifier, 1, kQcMissing, "", 1, 2, 2}});
        flags.IndexFlags();
        fx.Columns.QcFlags = &flags;
        fx.Output({gcDataFile, gcQcFlags, gcCompoundName, gcConcentration});
    }

    ExportFixture fx;
    TQcFlagList flags;
};

const char* const kBlankText = "Blank: 2.25 detected, above the reporting limit 0";
const char* const kQualifierText =
    "Qualifier out of range: Q 1 (retention-time match only); the qualifier ions must match (Q 2)";

TEST_F(QcFlagsExport, TextLinesEndInTheFlagsOfTheirCompound) {
    TTextExportOptions options;
    options.IncludeQcFlags = true;
    std::istringstream text(BuildTextExport(fx.Files, fx.Columns, options));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    const std::vector<std::string> expected = {
        "File\tQC flags\tCompound\tConc\tQC flags\t\r", "S1\t2\tBenzene\t1.500\t\t\r",
        std::string("S1\t2\tToluene\t2.250\t") + kBlankText + "; " + kQualifierText + "\t\r",
        "S2\t0\tBenzene\t\t\t\r", // Conc hides a zero
        "S2\t0\tToluene\t\t\t\r"};
    EXPECT_EQ(lines, expected);
}

TEST_F(QcFlagsExport, WithoutTheOptionOrWithoutAListNothingIsAdded) {
    std::string text = BuildTextExport(fx.Files, fx.Columns, {});
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "File\tQC flags\tCompound\tConc\t");
    EXPECT_EQ(text.find("Blank"), std::string::npos);
    fx.Columns.QcFlags = nullptr; // not checked: the count is empty, not 0
    TTextExportOptions options;
    options.IncludeQcFlags = true;
    text = BuildTextExport(fx.Files, fx.Columns, options);
    EXPECT_NE(text.find("\r\nS1\t\tToluene\t2.250\t\t\r\n"), std::string::npos) << text;
}

TEST_F(QcFlagsExport, EveryCompoundBlockOfTheWorkbookEndsInItsFlags) {
    SORVANE_REQUIRE_EXCEL_WRITER();
    const XlsxSheet sheet =
        ReadXlsx(ExportToExcel(fx.Files, fx.Columns, fx.Scratch("qc"), {}, {}, true));
    // Sample A:B, Benzene C:E, Toluene F:H.
    EXPECT_EQ(sheet.Text("C1"), "Benzene");
    EXPECT_EQ(sheet.Text("E2"), "QC flags");
    EXPECT_EQ(sheet.Text("F1"), "Toluene");
    EXPECT_EQ(sheet.merges, (std::vector<std::string>{"A1:B1", "C1:E1", "F1:H1"}));
    EXPECT_EQ(sheet.Text("H2"), "QC flags");
    EXPECT_EQ(sheet.Text("H3"), std::string(kBlankText) + "; " + kQualifierText);
    EXPECT_EQ(sheet.Cell("E3"), nullptr);
    EXPECT_EQ(sheet.Cell("H4"), nullptr);
    ASSERT_NE(sheet.Cell("B3"), nullptr); // the count, a number cell
    EXPECT_EQ(sheet.Cell("B3")->type, "n");
    EXPECT_EQ(sheet.Cell("B3")->value, "2");
}

} // namespace
} // namespace sorvane::test
