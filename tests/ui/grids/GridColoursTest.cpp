// SPDX-License-Identifier: MIT
// The data grid's plain rules: the cell address, the colour rule, the clipboard text and the
// value items.  No widget is created.
#include "support/DemoGridFixture.h"

#include "ui/grids/DataGridCopy.h"
#include "ui/grids/DataGridMarks.h"
#include "ui/grids/GridColours.h"

#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"

#include <QTest>

namespace sorvane {
// Colours in failure messages.
char* toString(const TColor& c) {
    // QCOMPARE finds this overload through the namespace of TColor and calls it only to print a
    // mismatch. QTest::toString allocates the returned array with new[], and the test framework
    // frees it, so a pointer to a local or static buffer must not be returned here.
    return QTest::toString(QStringLiteral("RGB(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
}
} // namespace sorvane

using namespace sorvane;
using namespace sorvane::ui;

namespace {

// A column set of DF = 2 fixed, DS = 1 sample and CC = 3 compound columns over 4 compounds.
void SmallLayout(TColumns& columns) {
    columns.Init();
    // Init may fill the lists, so all three are emptied first; the column numbers below hold only
    // for exactly 2, 1 and 3 columns.
    for (TColumnList* list :
         {&columns.DataFixedColumns, &columns.DataSampleColumns, &columns.CompoundColumns}) {
        list->Clear();
    }
    columns.DataFixedColumns.Add(TGridColumnType::gcSampleName);
    columns.DataFixedColumns.Add(TGridColumnType::gcSampleType);
    columns.DataSampleColumns.Add(TGridColumnType::gcSampleComment);
    columns.CompoundColumns.Add(TGridColumnType::gcConcentration);
    columns.CompoundColumns.Add(TGridColumnType::gcQualified);
    columns.CompoundColumns.Add(TGridColumnType::gcReview);
    columns.CompoundNames = {"A", "B", "C", "D"};
}

TGridColourState StateOf(const testing::DemoGridFixture& f) {
    // The state borrows the fixture's columns, data and reviews by pointer: the fixture must
    // outlive it, and later changes to the fixture show through it. FixedColumns counts the row
    // number column as well, hence the + 1, which also makes it the index of the first column that
    // is not fixed.
    TGridColourState s;
    s.Columns = &f.columns;
    s.Data = f.data.get();
    s.Reviews = &f.reviews;
    s.FixedColumns = f.columns.DataFixedColumns.Count() + 1;
    return s;
}

// The grid column of compound `k`'s column of type `type`, or -1.
int CompoundColumn(const TColumns& columns, TGridColumnType type, int k) {
    // With the columns of SmallLayout, gcQualified of compound 1 has place 1, which gives 2 + 1 +
    // 1 + 1 * 3 + 1 = 8.
    const int place = columns.CompoundColumns.Find(type);
    if (place < 0) {
        return -1;
    }
    return columns.DataFixedColumns.Count() + columns.DataSampleColumns.Count() + 1 +
           k * columns.CompoundColumns.Count() + place;
}

} // namespace

class GridColoursTest : public QObject {
    Q_OBJECT
  private slots:
    void cellAddress_data();
    void cellAddress();
    void cellAddressWithoutDataSet();
    void layoutCounts();
    void blendAndHalfStrength();
    void qualifierAndEditAndSelection();
    void headerAndFailureMarks();
    void copyText();
    void valueItems();
};

// Rows 0 and 1 are headers, so with two files the data rows are 2 and 3. Left of the compound
// bands the expected compound is negative: -3 for the row number, -2 for a fixed column, -1 for a
// sample column.
void GridColoursTest::cellAddress_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("type"); // -1: no column
    QTest::addColumn<int>("compound");
    QTest::addColumn<bool>("hasFile");
    using enum TGridColumnType;
    QTest::newRow("row number") << 0 << 2 << -1 << -3 << true;
    QTest::newRow("first fixed") << 1 << 2 << int(gcSampleName) << -2 << true;
    QTest::newRow("last fixed") << 2 << 3 << int(gcSampleType) << -2 << true;
    QTest::newRow("sample") << 3 << 2 << int(gcSampleComment) << -1 << true;
    QTest::newRow("band 0 first") << 4 << 2 << int(gcConcentration) << 0 << true;
    QTest::newRow("band 0 last") << 6 << 2 << int(gcReview) << 0 << true;
    QTest::newRow("band 1 first") << 7 << 2 << int(gcConcentration) << 1 << true;
    // The bands start at column 4 and are 3 wide: 14 - 4 = 10, which is band 3 with remainder 1,
    // the second compound column.
    QTest::newRow("band 3 middle") << 14 << 2 << int(gcQualified) << 3 << true;
    // Column and compound follow from the column number alone, so a row without a file still
    // yields both and lacks only the data file.
    QTest::newRow("header row") << 5 << 1 << int(gcQualified) << 0 << false;
    QTest::newRow("row past the files") << 5 << 4 << int(gcQualified) << 0 << false;
    QTest::newRow("row outside") << 5 << -1 << int(gcQualified) << 0 << false;
}

void GridColoursTest::cellAddress() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(int, compound);
    QFETCH(bool, hasFile);
    TColumns columns;
    SmallLayout(columns);
    TLog log;
    TDataFile a("a.D", nullptr, log);
    TDataFile b("b.D", nullptr, log);
    // The list gets the addresses of locals declared before it, so it is destroyed before the
    // files it points to.
    TDataFileList files;
    files.Add(&a);
    files.Add(&b);
    const TCellAddress got = CellToDataCompound(&columns, &files, column, row);
    QCOMPARE(got.iCompound, compound);
    // The compound number is held twice, in the address and in its DataCompound, and the two must
    // agree.
    QCOMPARE(got.DataCompound.iCompound, compound);
    QCOMPARE(got.Column == nullptr ? -1 : int(got.Column->GridColumnType), type);
    QCOMPARE(got.DataCompound.hasDataFile(), hasFile);
    if (hasFile) {
        QCOMPARE(got.DataCompound.DataFile, row == 2 ? &a : &b);
    }
}

void GridColoursTest::cellAddressWithoutDataSet() {
    TColumns columns;
    SmallLayout(columns);
    // With files, column 4 of row 2 is the first cell of band 0. Without a list even the column is
    // not resolved, and the address falls back to that of a row number cell.
    const TCellAddress got = CellToDataCompound(&columns, nullptr, 4, 2);
    QVERIFY(got.Column == nullptr);
    QVERIFY(!got.DataCompound.hasDataFile());
    QCOMPARE(got.iCompound, kRowNumberCompound);
}

void GridColoursTest::layoutCounts() {
    TColumns columns;
    SmallLayout(columns);
    TDataFileList none;
    // Two header rows and the empty data row make 3. Across, 4 compounds of 3 columns, 1 sample
    // column, 2 fixed columns and the row number make 16.
    TDataGridLayout l = DataGridLayout(&columns, &none);
    QCOMPARE(l.RowCount(), 3); // an empty set keeps one empty data row
    QCOMPARE(l.ColumnCount(), 4 * 3 + 1 + 2 + 1);
    QCOMPARE(l.FixedColumnCount(), 3);
    columns.CompoundNames.clear();
    columns.DataSampleColumns.Clear();
    l = DataGridLayout(&columns, &none);
    // The row number and the two fixed columns make only 3; the fourth is a column the layout
    // keeps when there are neither sample nor compound columns.
    QCOMPARE(l.ColumnCount(), 2 + 2); // DF + 2
}

void GridColoursTest::blendAndHalfStrength() {
    // Blend adds the halves of both colours channel by channel, each rounded down. White gives
    // 127, so white on white would be 254, not 255, and orange's green channel becomes 127 + 82 =
    // 209.
    QCOMPARE(Blend(kWhite, kSkyBlue), RGB(210, 228, 247));
    QCOMPARE(Blend(kWhite, RGB(255, 0, 0)), RGB(254, 127, 127));
    QCOMPARE(Blend(kWhite, RGB(255, 165, 0)), RGB(254, 209, 127));
    QCOMPARE(Blend(RGB(1, 3, 255), RGB(1, 3, 255)), RGB(0, 2, 254)); // each half rounds down
}

void GridColoursTest::qualifierAndEditAndSelection() {
    testing::DemoGridFixture f;
    TGridColourState s = StateOf(f);
    // A qualifier cell with identified 1 (and not manually integrated) is orange at half strength.
    const int nc = static_cast<int>(f.columns.CompoundNames.size());
    int column = -1;
    int row = -1;
    // The break leaves only the inner loop; the test on row ends the outer one, so the first match
    // is kept. Compound() can give null for a file without a record of that compound.
    for (std::size_t i = 0; i < f.data->size() && row < 0; ++i) {
        for (int k = 0; k < nc; ++k) {
            const auto* rec = TDataCompound{(*f.data)[i], k}.Compound();
            if (rec && rec->rslt.modified == 0 && rec->rslt.primaryHit.identified == 1) {
                column = CompoundColumn(f.columns, TGridColumnType::gcQualified, k);
                row = static_cast<int>(i) + 2;
                break;
            }
        }
    }
    // Both stay -1 when nothing matches, and column is also -1 when the fixture has no gcQualified
    // column; the colour checks need a real cell.
    QVERIFY2(column > 0 && row > 0, "the demo set has a qualifier with identified 1");
    QCOMPARE(DataCellColour(s, column, row).Background, RGB(254, 209, 127));
    // Selected and in compound-selection mode without the button down: the range does not show.
    s.Selection = {column, row, column, row};
    QCOMPARE(DataCellColour(s, column, row).Background,
             Blend(Blend(RGB(255, 165, 0), kSkyBlue), kWhite));
    s.CompoundSelection = true;
    QCOMPARE(DataCellColour(s, column, row).Background, RGB(254, 209, 127));
    s.PrimaryButtonDown = true;
    QCOMPARE(DataCellColour(s, column, row).Background,
             Blend(Blend(RGB(255, 165, 0), kSkyBlue), kWhite));

    // An editable cell is yellow; edited and selected mix.
    s = StateOf(f);
    const int typeColumn = f.columns.DataFixedColumns.Count() + 1 +
                           f.columns.DataSampleColumns.Find(TGridColumnType::gcSampleComment);
    // A Find of -1 would make typeColumn the last fixed column, so this is checked before a colour
    // is read.
    QVERIFY(f.columns.DataSampleColumns.Find(TGridColumnType::gcSampleComment) >= 0);
    QCOMPARE(DataCellColour(s, typeColumn, 2).Background, kWhite);
    s.EditSwitch = true;
    QCOMPARE(DataCellColour(s, typeColumn, 2).Background, RGB(254, 254, 127));
    s.Selection = {typeColumn, 2, typeColumn, 3};
    // Yellow and sky blue give (210, 228, 120), and half of that plus white's 127 gives (232, 241,
    // 187).
    QCOMPARE(DataCellColour(s, typeColumn, 3).Background, RGB(232, 241, 187));
    // A data-selected row is sky blue at half strength; its fixed cells mix with white.
    s = StateOf(f);
    (*f.data)[1]->Selected = true;
    // Row 3 is file 1. The state needs no rebuilding after Selected is set, as it points to the
    // same data.
    QCOMPARE(DataCellColour(s, s.FixedColumns, 3).Background, RGB(210, 228, 247));
    QCOMPARE(DataCellColour(s, 1, 3).Background, RGB(210, 228, 247));
    // A fixed cell without a mark takes the button face; the current row's is blue and bold.
    s.ButtonFace = RGB(1, 2, 3);
    s.CurrentRow = 2;
    const TCellColour fixedCell = DataCellColour(s, 1, 2);
    QCOMPARE(fixedCell.Background, RGB(1, 2, 3));
    QVERIFY(fixedCell.BlueBold);
    // The blue bold text needs both a fixed column and the current row: here the column is not
    // fixed, and in the next check the row is another one.
    QVERIFY(!DataCellColour(s, s.FixedColumns, 2).BlueBold);
    QVERIFY(!DataCellColour(s, 1, 4).BlueBold);
}

void GridColoursTest::headerAndFailureMarks() {
    testing::DemoGridFixture f;
    TGridColourState s = StateOf(f);
    s.ButtonFace = RGB(200, 200, 200);
    // A data file whose results file fails to load: its row number and the header turn red.
    TDataFile* file = (*f.data)[3];
    QFile::remove(QString::fromStdString(file->FileName + "/" + f.data->MethodBaseName + ".res"));
    f.data->Refresh();
    const int row = f.data->FindDataFile(file) + 2;
    QVERIFY(row >= 2);
    QCOMPARE(DataCellColour(s, 0, row).Background, RGB(254, 127, 127));
    // Column 0 of header row 1 turns red when any file failed, while the row numbers of the files
    // that loaded keep the button face, as the loop checks.
    QCOMPARE(DataCellColour(s, 0, 1).Background, RGB(254, 127, 127));
    for (std::size_t i = 0; i < f.data->size(); ++i) {
        if (f.data->LoadFailures.IndexOf((*f.data)[i]) < 0) {
            QCOMPARE(DataCellColour(s, 0, static_cast<int>(i) + 2).Background, RGB(200, 200, 200));
        }
    }
}

void GridColoursTest::copyText() {
    // The text of a cell is its own position, so the result shows which cells were asked for and
    // in what order.
    const TCellText text = [](int column, int row) {
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    };
    // Two cells in one data row: two header lines ending in CR LF and one data line without.
    QCOMPARE(DataGridCopyText({3, 5, 4, 5}, text),
             std::string("r0c3\tr0c4\r\nr1c3\tr1c4\r\nr5c3\tr5c4"));
    QCOMPARE(DataGridCopyText({1, 2, 1, 4}, text),
             std::string("r0c1\r\nr1c1\r\nr2c1\r\nr3c1\r\nr4c1"));
    // An empty range gives no text at all, not even the header lines.
    QCOMPARE(DataGridCopyText({}, text), std::string());
    // A range in the header rows gives the header lines once.
    QCOMPARE(DataGridCopyText({2, 0, 2, 1}, text), std::string("r0c2\r\nr1c2\r\n"));
    // Row 0 gives "x" and the other rows give markup characters, so one call shows both the header
    // cell and the escaping of a data cell.
    const std::string html =
        DataGridCopyHtml({1, 2, 1, 2}, [](int, int row) { return row ? "<a&b>" : "x"; });
    QVERIFY(html.find("<td>&lt;a&amp;b&gt;</td>") != std::string::npos);
    QVERIFY(html.find("<th>x</th>") != std::string::npos);
}

void GridColoursTest::valueItems() {
    using enum TGridColumnType;
    QCOMPARE(ValueMenuItems(gcSampleType, {}),
             (std::vector<std::string>{"Clear", "Sample", "Blank", "Calibration", "Negative",
                                       "Control", "Keyword", "BFB", "DFTPP"}));
    QCOMPARE(ValueMenuItems(gcCalibLevel, {"1", "2"}),
             (std::vector<std::string>{"Clear", "1", "2"}));
    QCOMPARE(ValueMenuItems(gcSampleReject, {}), (std::vector<std::string>{"Clear", "Reject"}));
    QVERIFY(ValueMenuItems(gcSampleComment, {}).empty());
    // An ampersand marks a menu mnemonic and is dropped before the text is compared. "Clear" in
    // any letter case stands for the empty value, and "Reject" is stored as "1"; other items are
    // their own value.
    QCOMPARE(ValueMenuValue(gcSampleType, "&Clear"), std::string());
    QCOMPARE(ValueMenuValue(gcSampleType, "cLEAR"), std::string());
    QCOMPARE(ValueMenuValue(gcSampleType, "B&FB"), std::string("BFB"));
    QCOMPARE(ValueMenuValue(gcSampleReject, "&Reject"), std::string("1"));
    QCOMPARE(ValueMenuValue(gcSampleReject, "Clear"), std::string());
}

// This main creates no GUI application, so a widget made in these tests would abort the program.
QTEST_GUILESS_MAIN(GridColoursTest)
#include "GridColoursTest.moc"
