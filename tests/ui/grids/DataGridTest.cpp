// SPDX-License-Identifier: MIT
// The data grid widget over a demo data set: its texts (as the core and the command line give
// them, also through accessibility), the selection marks made with the mouse, the keyboard's
// jump to the compound finder, double clicks, check boxes and Copy.
#include "support/DemoGridFixture.h"

#include "ui/grids/CompoundFinder.h"
#include "ui/grids/DataGrid.h"

#include "columns/DataGridText.h"
#include "datafolder/XFIni.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace sorvane;
using namespace sorvane::ui;

namespace {

// Shows the grid over the demo data and compares what it displays, marks, signals and copies with
// the core's table, the command line's JSON and the data file objects. Most tests start from a
// Harness, which connects the compound finder, fills the grid and shows it. Mouse helpers turn a
// grid cell into a point in the view that draws it, because frozen columns and header rows belong
// to overlay views. The fixture and the finder are declared before the grid, so both outlive it.
// Tests that change the column set must rebuild the grid before reading its layout again.
struct Harness {
    testing::DemoGridFixture f;
    CompoundFinder finder;
    DataGrid grid;

    Harness() {
        grid.resize(1600, 800);
        grid.setCompoundFinder(&finder);
        grid.rebuild(f.data.get(), f.columns, &f.reviews);
        grid.show();
    }
    DataGridModel& model() { return *grid.gridModel(); }
    const TDataGridLayout& layout() { return model().layout(); }
    // Column 0 is the row number, so with DF = 2 and DS = 3 the sample part ends at column 5 and
    // the first compound column is 6.
    int firstCompoundColumn() { return layout().DF + layout().DS + 1; }
    // The two header rows are taken off: grid row 2 is data file 0. A header row must not be
    // passed, as its negative index would wrap in the cast.
    TDataFile* file(int row) { return (*f.data)[static_cast<std::size_t>(row - 2)]; }

    // The view that shows the cell (an overlay for frozen cells) and the cell's centre in it.
    QTableView* viewOf(int column, int row) {
        const bool left = column < layout().FixedColumnCount();
        const bool top = row < 2;
        const auto& o = grid.overlays();
        // Overlay 2 is the corner where frozen columns meet the header rows, 0 holds the frozen
        // columns of the data rows and 1 the header rows of the scrolling columns. The remaining
        // cells belong to the grid itself.
        return left && top ? o[2] : left ? o[0] : top ? o[1] : static_cast<QTableView*>(&grid);
    }
    QPoint centre(int column, int row) {
        return viewOf(column, row)->visualRect(model().index(row, column)).center();
    }
    void click(int column, int row, Qt::KeyboardModifiers modifiers = {}) {
        // Item views receive mouse events on their viewport, and visualRect() gives its result in
        // viewport coordinates, so the event goes there.
        QTest::mouseClick(viewOf(column, row)->viewport(), Qt::LeftButton, modifiers,
                          centre(column, row));
    }
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

class DataGridTest : public QObject {
    Q_OBJECT
  private slots:
    void textsEqualTheCoreTable();
    void accessibleTableEqualsCliJson();
    void emptyDataSet();
    void rejectCheckBoxesInFirstSampleColumn();
    void typingJumpsToTheFinder();
    void ctrlClickMarksCompounds();
    void plainClickClearsDataFileMarks_data();
    void plainClickClearsDataFileMarks();
    void doubleClick_data();
    void doubleClick();
    void copyTwoCellsOfOneRow();
    void finderShowsTheBand();
    void compoundWidthGoesToEveryBand();
    void rebuildSizesColumnsToTheirTexts();
};

void DataGridTest::textsEqualTheCoreTable() {
    Harness h;
    const TDataGridText table = BuildDataGridText(h.f.columns, *h.f.data);
    // The grid adds two header rows and one row number column to the core's table, so row r and
    // column i of the table are found at r + 2 and i + 1.
    QCOMPARE(h.model().rowCount(), static_cast<int>(table.Rows.size()) + 2);
    QCOMPARE(h.model().columnCount(), static_cast<int>(table.Captions.size()) + 1);
    for (int c = 1; c < h.model().columnCount(); ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        QCOMPARE(h.model().cellText(c, 0), table.HeaderGroups[i]);
        QCOMPARE(h.model().cellText(c, 1), table.Captions[i]);
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            QCOMPARE(h.model().cellText(c, static_cast<int>(r) + 2), table.Rows[r][i]);
        }
    }
    QCOMPARE(h.model().cellText(0, 0), std::string());
    QCOMPARE(h.model().cellText(0, 1), std::string());
    QCOMPARE(h.model().cellText(0, 2), std::string("1"));
    // The numbering counts data files from 1: with 5 files the grid has 7 rows, and the last one,
    // row 6, shows "5".
    QCOMPARE(h.model().cellText(0, h.model().rowCount() - 1),
             std::to_string(h.model().rowCount() - 2));
}

void DataGridTest::accessibleTableEqualsCliJson() {
    Harness h;
    const QString cli = QStringLiteral(SORVANE_BINARY_DIR "/app/sorvane-cli");
    // The command line program is a separate build target, so its absence skips the test instead
    // of failing it.
    if (!QFile::exists(cli)) {
        QSKIP("sorvane-cli is not built");
    }
    // Two compound columns of the configuration: Qt's accessible cells hold persistent indexes
    // whose teardown grows with the square of their number.
    TColumns& columns = h.f.columns;
    // The pointers are copied out because Clear() empties the set. Using them afterwards relies on
    // the set not deleting its columns.
    std::vector<TColumn*> compound(columns.CompoundColumns.begin(), columns.CompoundColumns.end());
    columns.CompoundColumns.Clear();
    columns.CompoundColumns.Add(compound.front());
    columns.CompoundColumns.Add(compound.back());
    const std::string file = h.f.root + "/Two.col";
    // The program reads its columns from a file, so the reduced set is saved for it and the grid
    // is rebuilt from the same set. Otherwise the two tables would differ in width.
    columns.SaveToFile(file);
    h.grid.rebuild(h.f.data.get(), columns, &h.f.reviews);
    QProcess process;
    process.start(cli, {"table", "--data", Q(h.f.dataFolder), "--method", Q(h.f.method),
                        "--columns", Q(file), "--json"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonArray groups = json["header_groups"].toArray();
    const QJsonArray captions = json["captions"].toArray();
    const QJsonArray rows = json["rows"].toArray();

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&h.grid);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Data grid"));
    QAccessibleTableInterface* cells = table->tableInterface();
    QCOMPARE(cells->rowCount(), rows.size() + 2);
    QCOMPARE(cells->columnCount(), captions.size() + 1);
    const auto text = [cells](int row, int column) {
        QAccessibleInterface* cell = cells->cellAt(row, column);
        // A missing cell gives a text of its own, so it shows up as a failed comparison instead of
        // a null pointer access.
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
    };
    for (int c = 1; c < cells->columnCount(); ++c) {
        QCOMPARE(text(0, c), groups[c - 1].toString());
        QCOMPARE(text(1, c), captions[c - 1].toString());
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(text(r + 2, c), rows[r].toArray()[c - 1].toString());
        }
    }
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(text(r + 2, 0), QString::number(r + 1));
    }
}

void DataGridTest::emptyDataSet() {
    testing::DemoGridFixture f;
    QTemporaryDir empty;
    TColumnModelLink link;
    // The link points into the fixture's columns, so f has to stay alive as long as data does.
    link.CompoundNames = &f.columns.CompoundNames;
    f.data.reset();
    TData data(AllDataPath(empty.path().toStdString()), empty.path().toStdString() + "/NONE.M",
               *f.cache, link);
    data.Refresh();
    DataGrid grid;
    grid.rebuild(&data, f.columns, &f.reviews);
    const DataGridModel& m = *grid.gridModel();
    const int df = f.columns.DataFixedColumns.Count();
    const int ds = f.columns.DataSampleColumns.Count();
    QCOMPARE(m.rowCount(), 3);
    // There are no compound bands without compounds, but at least one column remains beside the
    // frozen ones. With df = 2 and ds = 3 the count is 6; with df = 2 and ds = 0 it is max(3, 4) =
    // 4.
    QCOMPARE(m.columnCount(), std::max(df + ds + 1, df + 2));
    for (int c = 1; c <= df + ds; ++c) {
        QCOMPARE(m.cellText(c, 0), std::string("Sample"));
        QCOMPARE(m.cellText(c, 2), std::string());
    }
    // The third row is a blank data row, so not even a row number appears in it.
    QCOMPARE(m.cellText(0, 2), std::string());
    grid.clear();
    QCOMPARE(grid.gridModel()->rowCount(), 3);
    // The same formula with no columns at all: max(0 + 0 + 1, 0 + 2) = 2.
    QCOMPARE(grid.gridModel()->columnCount(), 2);
}

void DataGridTest::rejectCheckBoxesInFirstSampleColumn() {
    Harness h;
    TColumns& columns = h.f.columns;
    // The reject column may be in either set. It is taken out of both before the rest is copied,
    // so adding it in front cannot make it appear twice.
    columns.DataFixedColumns.Remove(columns.Find(TGridColumnType::gcSampleReject));
    columns.DataSampleColumns.Remove(columns.Find(TGridColumnType::gcSampleReject));
    std::vector<TColumn*> rest(columns.DataSampleColumns.begin(), columns.DataSampleColumns.end());
    columns.DataSampleColumns.Clear();
    columns.DataSampleColumns.Add(TGridColumnType::gcSampleReject);
    for (TColumn* column : rest) {
        columns.DataSampleColumns.Add(column);
    }
    h.grid.rebuild(h.f.data.get(), columns, &h.f.reviews);
    const int column = h.layout().DF + 1;
    QVERIFY(h.model().isRejectColumn(column));
    // Row 1 is the caption line; a check box belongs to data rows.
    QVERIFY(!h.model().hasCheckBox(column, 1));
    QVERIFY(h.model().flags(h.model().index(2, column)) & Qt::ItemIsUserCheckable);
    QVERIFY(!h.model().editSwitch()); // a click does not consult the edit switch
    // Checking comes first, so that unchecking has a set value to take back. Both times the stored
    // number, the cell text and the check state must agree.
    for (const bool checked : {true, false}) {
        QVERIFY(h.model().setData(h.model().index(2, column), checked ? Qt::Checked : Qt::Unchecked,
                                  Qt::CheckStateRole));
        QCOMPARE(h.file(2)->PrePost->Reject(), checked ? 1 : 0);
        QCOMPARE(h.model().cellText(column, 2) == "1", checked);
        QCOMPARE(h.model().data(h.model().index(2, column), Qt::CheckStateRole).value<int>(),
                 int(checked ? Qt::Checked : Qt::Unchecked));
    }
}

void DataGridTest::typingJumpsToTheFinder() {
    Harness h;
    h.grid.setCurrentIndex(h.model().index(2, h.firstCompoundColumn()));
    QTest::keyClick(&h.grid, Qt::Key_P, Qt::NoModifier);
    // P leaves the placeholder in place, while B replaces it. The finder then holds just "b", so
    // the earlier key was not kept.
    QVERIFY(h.finder.isPlaceholderShown());
    QTest::keyClick(&h.grid, Qt::Key_B, Qt::NoModifier);
    QVERIFY(!h.finder.isPlaceholderShown());
    QCOMPARE(h.finder.lineEdit()->text(), QStringLiteral("b"));
}

void DataGridTest::ctrlClickMarksCompounds() {
    Harness h;
    h.grid.setSignalCount(4);
    const int cc = h.layout().CC;
    const int a = h.firstCompoundColumn();
    // A plain click makes this cell current without marking it. The first Ctrl-click then marks it
    // together with the cell it hits.
    h.click(a, 2);
    h.click(a + cc, 3, Qt::ControlModifier);
    // Adding cc moves one compound to the right, so a, a + cc and a + 2 * cc lie in bands 0, 1 and
    // 2.
    h.click(a + 2 * cc, 5, Qt::ControlModifier);
    QVERIFY(h.grid.marks().CompoundSelection);
    QVERIFY(CompoundMark(*h.file(2), 0)); // the cell current before the first Ctrl-click
    QVERIFY(CompoundMark(*h.file(3), 1));
    QVERIFY(CompoundMark(*h.file(5), 2));
    // The marks are single cells, not a rectangle: row 4 lies between marked rows, and band 0 of
    // row 3 lies beside a marked band, yet both stay unmarked.
    QVERIFY(!CompoundMark(*h.file(4), 1));
    QVERIFY(!CompoundMark(*h.file(3), 0));
    // A plain click ends the compound selection, and the loop checks that no mark is left in any
    // data file.
    h.click(a + 1, 6);
    QVERIFY(!h.grid.marks().CompoundSelection);
    for (TDataFile* file : *h.f.data) {
        for (std::size_t k = 0; k < file->SelectedCompounds.size(); ++k) {
            QVERIFY(!file->SelectedCompounds[k]);
        }
    }
}

void DataGridTest::plainClickClearsDataFileMarks_data() {
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("a signal on") << 1 << true;
    QTest::newRow("all four off") << 0 << false;
}

void DataGridTest::plainClickClearsDataFileMarks() {
    QFETCH(int, signalCount);
    QFETCH(bool, cleared);
    Harness h;
    h.grid.setSignalCount(signalCount);
    const int sample = h.layout().DF + 1; // a scrolling sample column, else the last fixed one
    h.click(sample, 2);
    // On a sample column Ctrl-click marks whole data files instead of compounds. Row 2, current
    // from the plain click, is marked along with row 4, and row 3 between them is not.
    h.click(sample, 4, Qt::ControlModifier);
    QVERIFY(h.file(2)->Selected);
    QVERIFY(h.file(4)->Selected);
    QVERIFY(!h.file(3)->Selected);
    QVERIFY(!h.grid.marks().CompoundSelection);
    h.click(h.firstCompoundColumn(), 7);
    // The left side is true when both marks are gone. With the signal count at 0 the plain click
    // must leave at least one of them.
    QCOMPARE(!h.file(2)->Selected && !h.file(4)->Selected, cleared);
}

void DataGridTest::doubleClick_data() {
    // The real numbers depend on the layout, which exists once the test has built its Harness, so
    // negative values stand in for them here.
    QTest::addColumn<int>("column"); // -1: first compound column, -2: first editable column
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("loads");
    QTest::addColumn<int>("qedits");
    QTest::newRow("row number") << 0 << false << 1 << 0;
    QTest::newRow("compound cell") << -1 << false << 0 << 1;
    // With the switch on, a double click on an editable cell belongs to editing and must request
    // neither loading nor QEdit. With it off, the same cell loads the data file.
    QTest::newRow("editable cell with the switch on") << -2 << true << 0 << 0;
    QTest::newRow("editable cell with the switch off") << -2 << false << 1 << 0;
}

void DataGridTest::doubleClick() {
    QFETCH(int, column);
    QFETCH(bool, edit);
    QFETCH(int, loads);
    QFETCH(int, qedits);
    Harness h;
    if (column == -1) {
        column = h.firstCompoundColumn();
    } else if (column == -2) {
        // canEdit() refuses each cell while the switch is off, so it is turned on for the search
        // and set to the row's value afterwards.
        h.grid.setEditSwitch(true);
        for (int c = 1; c < h.firstCompoundColumn() && column < 0; ++c) {
            // Reject columns are passed over because they work through check boxes. A column that
            // does not qualify leaves -2, which keeps the loop going and fails the check below if
            // none is found.
            column = h.model().canEdit(c, 2) && !h.model().isRejectColumn(c) ? c : -2;
        }
        h.grid.setEditSwitch(edit);
        QVERIFY2(column > 0, "the demo columns hold an editable sample column");
    }
    // The spies must exist before the double click, as they record signals from their creation on.
    QSignalSpy load(&h.grid, &DataGrid::loadDataFileRequested);
    QSignalSpy qedit(&h.grid, &DataGrid::qEditRequested);
    QTableView* view = h.viewOf(column, 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, h.centre(column, 2));
    QCOMPARE(load.count(), loads);
    QCOMPARE(qedit.count(), qedits);
}

void DataGridTest::copyTwoCellsOfOneRow() {
    Harness h;
    const int c = h.firstCompoundColumn();
    h.grid.setSelectionRect({c, 3, c + 1, 3});
    h.grid.copyToClipboard();
    // Both header rows come before the selected row, cut to the selected columns. Cells are parted
    // by tabs and lines by \r\n.
    const QString expected =
        Q(h.model().cellText(c, 0) + "\t" + h.model().cellText(c + 1, 0) + "\r\n" +
          h.model().cellText(c, 1) + "\t" + h.model().cellText(c + 1, 1) + "\r\n" +
          h.model().cellText(c, 3) + "\t" + h.model().cellText(c + 1, 3));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->text(), expected);
    // No line end follows the last row, so two headers and one data row split into exactly 3
    // parts; a closing \r\n would make it 4.
    QCOMPARE(mime->text().split(QStringLiteral("\r\n")).size(), 3);
    QVERIFY(mime->hasHtml());
    QVERIFY(mime->html().contains(QStringLiteral("<td>")));
}

void DataGridTest::finderShowsTheBand() {
    Harness h;
    QVERIFY(h.finder.isPlaceholderShown());
    QCOMPARE(h.finder.lineEdit()->text(), QStringLiteral("Start typing a compound name"));
    // The placeholder text is not an entry of the list, so the count equals the number of
    // compounds.
    QCOMPARE(h.finder.count(), static_cast<int>(h.f.columns.CompoundNames.size()));
    for (int i = 1; i < h.finder.count(); ++i) {
        QVERIFY(h.finder.itemText(i - 1).compare(h.finder.itemText(i), Qt::CaseInsensitive) <= 0);
    }
    const int k = 12;
    QVERIFY(h.grid.goToCompound(Q(h.f.columns.CompoundNames[k])));
    // Bands follow the order of CompoundNames, while the finder's list is sorted, so the band
    // comes from k and not from the list position. With the first compound column at 6 and CC = 3,
    // k = 12 gives 6 + 36 = 42.
    const int band = h.firstCompoundColumn() + k * h.layout().CC;
    QCOMPARE(h.grid.currentIndex().column(), band);
    QVERIFY(!h.grid.goToCompound(QStringLiteral("no such compound")));
}

void DataGridTest::compoundWidthGoesToEveryBand() {
    Harness h;
    // The second column of a band is used where there is one, to show that the width goes to the
    // same place in the other bands and not just to their first column.
    const int place = h.layout().CC > 1 ? 1 : 0;
    // Emitting the signal takes the place of dragging a header edge: the width reported for band 3
    // must reach the matching column of every band.
    emit h.grid.columnResizedByUser(h.firstCompoundColumn() + 3 * h.layout().CC + place, 77);
    for (int band = 0; band < h.layout().NC; ++band) {
        QCOMPARE(h.grid.columnWidth(h.firstCompoundColumn() + band * h.layout().CC + place), 77);
    }
    // The row number column lies outside the bands and keeps its width.
    QCOMPARE(h.grid.columnWidth(0), 30);
}

void DataGridTest::rebuildSizesColumnsToTheirTexts() {
    Harness h;
    const QFontMetrics metrics(h.grid.font());
    // Starts at the first scrolling column and takes every seventh from there, which samples the
    // different places in a band without measuring the whole grid.
    for (int c = h.layout().FixedColumnCount(); c < h.model().columnCount(); c += 7) {
        int widest = 0;
        // The captions in row 1 count towards the width, but the group names in row 0 do not.
        for (int r = 1; r < h.model().rowCount(); ++r) {
            widest = std::max(widest, metrics.horizontalAdvance(Q(h.model().cellText(c, r))));
        }
        // The width must hold the widest text with a little room to spare, but not much more: a
        // text of 50 pixels allows 52 to 90.
        QVERIFY2(h.grid.columnWidth(c) >= widest + 2, qPrintable(QString::number(c)));
        QVERIFY2(h.grid.columnWidth(c) <= widest + 40, qPrintable(QString::number(c)));
    }
    QCOMPARE(h.grid.rowHeight(2), 22);
}

QTEST_MAIN(DataGridTest)
#include "DataGridTest.moc"
