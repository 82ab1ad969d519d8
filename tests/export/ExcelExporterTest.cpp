// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "ExportFixture.h"
#include "XlsxReadBack.h"
#include "export/ExcelExporter.h"
#include "platform/FileSystem.h"

namespace sorvane::test {
namespace {

using enum TGridColumnType;

// Only a cell stored as a number passes; a number written as text counts as a failure. ADD_FAILURE
// does not end the test, so -1 is returned, which none of the expected values equals.
double Number(const XlsxSheet& sheet, const std::string& ref) {
    const XlsxCell* cell = sheet.Cell(ref);
    if (cell == nullptr || cell->type != "n") {
        ADD_FAILURE() << ref << " is not a number cell";
        return -1;
    }
    return std::stod(cell->value);
}

// The PCB 28 family: a sum block for "PCB 28_1" whose partners are "pcb 28_2" and "PCB 28_3"
// but not "PCB 28_10".  Three sample columns, four compound columns: Response, Conc, Compound,
// FinalR; blocks at D (sum), H (_1), L (_2), P (_3), T (_10), X (Solo).
class PcbWorkbook : public ::testing::Test {
  protected:
    // The order of the names is the order of the blocks in the sheet. The lower-case "pcb 28_2"
    // shows that partners are matched without regard to case.
    PcbWorkbook() : fx({"PCB 28_1", "pcb 28_2", "PCB 28_3", "PCB 28_10", "Solo"}) {
        fx.Reviews.Add({"check", RGB(250, 10, 0)});
        fx.AddFolder({"S1",
                      {{100, 1, 2}, {20, 0.5, 2}, {3, 0.25, 2}, {4000, 8, 2}, {5, 2, 2}},
                      "[Review]\r\nReject=0\r\n",
                      "[1:PCB 28_1]\r\nComment=check\r\n"});
        fx.AddFolder({"S2", {{50, 5, 2}}}); // the partners have no results
        // The first three are sample columns and appear once at the left; the other four are
        // repeated in every block.
        fx.Output({gcDataFile, gcCalibrated, gcSampleReject, gcResponse, gcConcentration,
                   gcCompoundName, gcReviewElseFinalConcentration});
    }
    void SetUp() override {
        SORVANE_REQUIRE_EXCEL_WRITER();
        // SetUp runs after the constructor has filled fx and before each test, so every test
        // exports and reads back a workbook of its own.
        file = ExportToExcel(fx.Files, fx.Columns, fx.Scratch("pcb"));
        sheet = ReadXlsx(file);
    }
    ExportFixture fx;
    std::string file;
    XlsxSheet sheet;
};

TEST_F(PcbWorkbook, HeaderRowsGroupTitlesAndMerges) {
    // The caller passes the path without an extension; the export adds it and returns the full
    // name.
    EXPECT_EQ(file, fx.Scratch("pcb") + ".xlsx");
    EXPECT_EQ(sheet.name, "Data");
    const std::pair<const char*, const char*> titles[] = {
        {"A1", "Sample"},   {"D1", "PCB 28"},    {"H1", "PCB 28_1"}, {"L1", "pcb 28_2"},
        {"P1", "PCB 28_3"}, {"T1", "PCB 28_10"}, {"X1", "Solo"}};
    for (const auto& [ref, title] : titles) {
        EXPECT_EQ(sheet.Text(ref), title) << ref;
    }
    // Three sample columns and six blocks of four make 27 columns, A to AA. Each title stands in
    // the first cell of its merged range.
    const std::vector<std::string> merges = {"A1:C1", "D1:G1", "H1:K1", "L1:O1",
                                             "P1:S1", "T1:W1", "X1:AA1"};
    EXPECT_EQ(sheet.merges, merges);
    const std::pair<const char*, const char*> captions[] = {
        {"A2", "File"},     {"B2", "Calibrated"}, {"C2", "Reject"},   {"D2", "Response"},
        {"F2", "Compound"}, {"G2", "FinalR"},     {"H2", "Response"}, {"AA2", "FinalR"}};
    for (const auto& [ref, caption] : captions) {
        EXPECT_EQ(sheet.Text(ref), caption) << ref;
    }
    // Two header rows and one row for each of the two samples.
    EXPECT_EQ(sheet.MaxRow(), 4);
}

TEST_F(PcbWorkbook, SumBlockAddsOnlyTheSamePrefixPartners) {
    // S1 sum block: 100 + 20 + 3 (not the 4000 of "PCB 28_10"); its Compound column shows the
    // "_1" compound's own value.
    EXPECT_DOUBLE_EQ(Number(sheet, "D3"), 123);
    // The concentrations add up in the same way: 1 + 0.5 + 0.25 = 1.75, without the 8 of "PCB
    // 28_10".
    EXPECT_DOUBLE_EQ(Number(sheet, "E3"), 1.75);
    EXPECT_EQ(sheet.Text("F3"), "PCB 28_1");
    EXPECT_DOUBLE_EQ(Number(sheet, "H3"), 100);
    EXPECT_DOUBLE_EQ(Number(sheet, "T3"), 4000);
    // S2: a missing partner leaves the sums empty; the own block still holds its values.
    EXPECT_EQ(sheet.Cell("D4"), nullptr);
    // A sum over only some of the partners would look like a complete one, so 5 is not shown here.
    EXPECT_EQ(sheet.Cell("E4"), nullptr);
    EXPECT_DOUBLE_EQ(Number(sheet, "H4"), 50);
    EXPECT_EQ(sheet.Cell("L4"), nullptr);
}

TEST_F(PcbWorkbook, FinalRShowsTheReviewFilledElseTheFinalNumber) {
    const std::string red = "FFFF0000";    // palette index 10, nearest to RGB(250,10,0)
    // The comment "check" matches a review entry, so its text replaces the number and its colour
    // fills the cell. The sum block takes this from the "_1" compound too.
    for (const char* ref : {"G3", "K3"}) { // sum block and own block of "PCB 28_1"
        ASSERT_NE(sheet.Cell(ref), nullptr) << ref;
        EXPECT_EQ(sheet.Cell(ref)->type, "s") << ref;
        EXPECT_EQ(sheet.Text(ref), "check") << ref;
        EXPECT_EQ(sheet.Cell(ref)->fillRgb, red) << ref;
    }
    EXPECT_DOUBLE_EQ(Number(sheet, "O3"), 0.5); // Final of "pcb 28_2"
    // S2 has no comment for this compound, so its number is shown.
    EXPECT_DOUBLE_EQ(Number(sheet, "K4"), 5);
    ASSERT_NE(sheet.Cell("O3"), nullptr);
    EXPECT_EQ(sheet.Cell("O3")->fillRgb, "");
}

TEST_F(PcbWorkbook, CellTypesBoldHeadersFrozenPanesAndWidths) {
    ASSERT_NE(sheet.Cell("A3"), nullptr);
    EXPECT_EQ(sheet.Cell("A3")->type, "s");
    EXPECT_EQ(sheet.Text("A3"), "S1");
    const XlsxCell* calibrated = sheet.Cell("B3");
    ASSERT_NE(calibrated, nullptr);
    EXPECT_EQ(calibrated->type, "n");
    EXPECT_EQ(calibrated->numFormat, "yyyy-mm-dd hh:mm");
    // 2009-03-05 14:22:31 at full precision.
    EXPECT_NEAR(Number(sheet, "B3"), 39877.0 + (14 * 3600 + 22 * 60 + 31) / 86400.0, 1e-9);
    EXPECT_EQ(sheet.Cell("C3"), nullptr); // Reject 0 is a hidden zero, as in the grid

    for (const char* ref : {"A1", "D1", "X1", "A2", "C2", "AA2"}) {
        ASSERT_NE(sheet.Cell(ref), nullptr) << ref;
        EXPECT_TRUE(sheet.Cell(ref)->bold) << ref;
    }
    for (const char* ref : {"A3", "D3", "F3"}) {
        ASSERT_NE(sheet.Cell(ref), nullptr) << ref;
        EXPECT_FALSE(sheet.Cell(ref)->bold) << ref;
    }
    // The split lies after the three sample columns and below the two header rows, so both stay in
    // view while scrolling.
    EXPECT_NE(sheet.pane.find("xSplit=\"3\""), std::string::npos) << sheet.pane;
    EXPECT_NE(sheet.pane.find("ySplit=\"2\""), std::string::npos) << sheet.pane;
    EXPECT_NE(sheet.pane.find("state=\"frozen\""), std::string::npos) << sheet.pane;

    // Every written column has a width; the date-time column is wider than the Reject column,
    // and the compound-name column fits "PCB 28_10".
    EXPECT_EQ(sheet.widths.size(), 27u);
    // Widths are keyed by column number from 1: 2 is Calibrated, 3 is Reject and 22 is V, the
    // Compound column of the "PCB 28_10" block. That name has nine characters.
    EXPECT_GT(sheet.widths[2], sheet.widths[3]);
    EXPECT_GE(sheet.widths[22], 9.0);
}

TEST(ExcelExport, SingleColumnGroupsAreNotMergedAndNoDataGivesHeadersOnly) {
    SORVANE_REQUIRE_EXCEL_WRITER();
    ExportFixture fx({"PCB 28_1", "PCB 28_2", "Tol_1 "}); // "_1" then a blank: no sum block
    // With one column per block a title covers a single cell, and there is nothing to merge. The
    // blocks are the sum in B and the three compounds in C to E.
    fx.Output({gcDataFile, gcResponse});
    const XlsxSheet sheet = ReadXlsx(ExportToExcel(fx.Files, fx.Columns, fx.Scratch("one")));
    EXPECT_TRUE(sheet.merges.empty());
    // No folder was added, so only the two header rows are written.
    EXPECT_EQ(sheet.MaxRow(), 2);
    EXPECT_EQ(sheet.Text("B1"), "PCB 28");
    EXPECT_EQ(sheet.Text("C1"), "PCB 28_1");
    EXPECT_EQ(sheet.Text("D1"), "PCB 28_2");
    EXPECT_EQ(sheet.Text("E1"), "Tol_1 ");
    EXPECT_EQ(sheet.Cell("F1"), nullptr);

    fx.Output({gcResponse, gcConcentration}); // no sample columns: nothing frozen to the left
    const XlsxSheet noSample = ReadXlsx(ExportToExcel(fx.Files, fx.Columns, fx.Scratch("two")));
    // Without sample columns the sum block moves to A, and the four blocks of two columns follow
    // each other.
    EXPECT_EQ(noSample.merges, (std::vector<std::string>{"A1:B1", "C1:D1", "E1:F1", "G1:H1"}));
    EXPECT_EQ(noSample.pane.find("xSplit"), std::string::npos) << noSample.pane;
}

TEST(ExcelExport, ReplacesTheFileWholeAndFailsWithoutLeavingTemporaryFiles) {
    SORVANE_REQUIRE_EXCEL_WRITER();
    ExportFixture fx({"A"});
    fx.AddFolder({"S1", {{}}});
    fx.Output({gcDataFile, gcResponse});
    const std::string base = fx.Scratch("book");
    // The old content is no workbook, so reading "S1" back below proves that the file was
    // replaced.
    WriteText(base + ".xlsx", "old");
    const std::string copies = fx.Scratch("copies");
    std::filesystem::create_directories(copies);
    // The last argument names a folder that receives a copy under the same file name, equal byte
    // for byte.
    const std::string file = ExportToExcel(fx.Files, fx.Columns, base, copies);
    EXPECT_EQ(ReadXlsx(file).Text("A3"), "S1");
    EXPECT_EQ(ReadBytes(copies + "/book.xlsx"), ReadBytes(file));
    // Looks through the folder of the finished workbook for temporary files the export may have
    // left behind.
    for (const auto& entry : std::filesystem::directory_iterator(fx.Scratch(""))) {
        EXPECT_FALSE(platform::IsTemporaryWriteFile(entry.path().filename().string()))
            << entry.path();
    }
    // Missing folders are not created on the way: the export throws.
    EXPECT_THROW(ExportToExcel(fx.Files, fx.Columns, fx.Scratch("no/such/dir/book")),
                 platform::FileError);
}

#ifndef SORVANE_EXCEL_EXPORT
TEST(ExcelExport, WithoutTheExcelWriterTheExportFailsNamingTheFileAndWritesNothing) {
    ExportFixture fx({"A"});
    fx.AddFolder({"S1", {{}}});
    fx.Output({gcDataFile, gcResponse});
    const std::string base = fx.Scratch("book");
    // The exception is caught by hand because its path and its message are checked, which
    // EXPECT_THROW alone does not allow. Reaching the line after the export is itself a failure.
    try {
        ExportToExcel(fx.Files, fx.Columns, base);
        ADD_FAILURE() << "the export claimed success";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.path(), base + ".xlsx");
        EXPECT_NE(std::string(e.what()).find(base + ".xlsx"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(base + ".xlsx"));
}
#endif

} // namespace
} // namespace sorvane::test
