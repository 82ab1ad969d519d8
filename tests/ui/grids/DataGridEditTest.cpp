// SPDX-License-Identifier: MIT
// Review decisions typed into the data grid, chosen from its menus, and refused: what reaches
// PRE_POST.INI and the comment file, and what the grid shows afterwards.
#include "support/DemoGridFixture.h"

#include "ui/grids/DataGrid.h"

#include "datafolder/XFIni.h"
#include "model/DataFile.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace sorvane;
using namespace sorvane::ui;

namespace {

// Edits cells through the grid's model, its menus and the free functions StoreCellValue and
// ApplyReviewToSelection, then reads the outcome back from the cell text, the data file object or
// PRE_POST.INI. Each test builds its own Harness, which fills the grid from the demo fixture and
// turns the edit switch on, as edits are refused without it. The fixture is declared before the
// grid and so outlives the widget that was given pointers into it. Column positions depend on the
// configuration, so the tests look them up by kind instead of using fixed numbers.
struct Harness {
    testing::DemoGridFixture f;
    DataGrid grid;

    Harness() {
        grid.resize(1400, 700);
        grid.rebuild(f.data.get(), f.columns, &f.reviews);
        grid.setEditSwitch(true);
    }
    DataGridModel& model() { return *grid.gridModel(); }
    // Rows 0 and 1 are header lines, so row 2 is data file 0 and row 5 is data file 3. The row
    // must be at least 2, or the cast turns a negative index into a huge one.
    TDataFile* file(int row) { return (*f.data)[static_cast<std::size_t>(row - 2)]; }
    // The grid column of the first sample column of that kind; -1 when the set shows none.
    int sampleColumn(TGridColumnType type) {
        // Column 0 holds the row numbers; fixed and sample columns take 1 to DF + DS. Row -1 names
        // no data row, since just the column's kind is wanted here.
        for (int c = 1; c <= model().layout().DF + model().layout().DS; ++c) {
            if (model().address(c, -1).Column->GridColumnType == type) {
                return c;
            }
        }
        return -1;
    }
    int compoundColumn(TGridColumnType type, int k) {
        const int place = f.columns.CompoundColumns.Find(type);
        const TDataGridLayout& l = model().layout();
        // Bands of CC columns, one band per compound, follow the sample columns. With DF = 2, DS =
        // 3 and CC = 4, the column at place 2 of compound k = 1 is 2 + 3 + 1 + 4 + 2 = 12. A kind
        // missing from the configuration gives -1.
        return place < 0 ? -1 : l.DF + l.DS + 1 + k * l.CC + place;
    }
    QByteArray prePostBytes(int row) {
        QFile in(QString::fromStdString(file(row)->FileName + "/PRE_POST.INI"));
        // Opened without text translation, so the bytes keep their \r\n line ends. A file that
        // cannot be opened reads as empty.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// Puts the column of that kind among the sample columns when the demo configuration lacks it.
int EnsureSampleColumn(Harness& h, TGridColumnType type) {
    if (h.sampleColumn(type) < 0) {
        h.f.columns.DataSampleColumns.Add(type);
        // The layout is computed from the column set, so the grid must be rebuilt before the new
        // column can be found. One more sample column also moves the compound columns one place to
        // the right.
        h.grid.rebuild(h.f.data.get(), h.f.columns, &h.f.reviews);
    }
    return h.sampleColumn(type);
}

QStringList Texts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        // Separators become "-", so a single list comparison checks both the grouping and the
        // order of a menu.
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

} // namespace

class DataGridEditTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs the two slots by name and runs storeTypedValue() once for each row that the
    // _data slot adds.
    void storeTypedValue_data();
    void storeTypedValue();
    void canEditRule();
    void refusedValueLeavesTheFile();
    void nothingStoredWithoutDataFile();
    void reviewMarksOncePerCompound();
    void menusHoldEveryItemInOrder();
    void valueItemsAfterTheLastSeparator();
    void sortFromTheHeaderMenu();
};

void DataGridEditTest::storeTypedValue_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    using enum TGridColumnType;
    // A single space is stored as an empty value for run type and level, so the expected text
    // differs from the typed one in these two cases.
    QTest::newRow("run type blank means empty") << int(gcSampleType) << " "
                                                << "";
    QTest::newRow("run type") << int(gcSampleType) << "Blank"
                              << "Blank";
    QTest::newRow("level blank means empty") << int(gcCalibLevel) << " "
                                             << "";
    QTest::newRow("level") << int(gcCalibLevel) << "3"
                           << "3";
    QTest::newRow("comment as typed") << int(gcSampleComment) << "dilute 1:10"
                                      << "dilute 1:10";
    QTest::newRow("reject as typed") << int(gcSampleReject) << "1"
                                     << "1";
    // Format, shell and quote characters must come back exactly as they were typed.
    QTest::newRow("typed text is not interpreted") << int(gcSampleComment) << "%s;$(rm) \"x\""
                                                   << "%s;$(rm) \"x\"";
}

void DataGridEditTest::storeTypedValue() {
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Harness h;
    const int column = EnsureSampleColumn(h, static_cast<TGridColumnType>(type));
    QVERIFY(column > 0);
    QVERIFY(h.model().canEdit(column, 4));
    QVERIFY(h.model().setData(h.model().index(4, column), typed, Qt::EditRole));
    QCOMPARE(QString::fromStdString(h.model().cellText(column, 4)), shown);
    const TXFPrepost& prePost = *h.file(4)->PrePost;
    using enum TGridColumnType;
    if (type == int(gcSampleType)) {
        QCOMPARE(QString::fromStdString(prePost.RunType()), shown);
        // The line end is part of the match: a typed space must leave "RunType=\r\n" with nothing
        // after the equals sign, which a search for "RunType=" alone would not show.
        QVERIFY(h.prePostBytes(4).contains(("RunType=" + shown + "\r\n").toUtf8()));
    } else if (type == int(gcCalibLevel)) {
        QCOMPARE(QString::fromStdString(prePost.LevelId()), shown);
    } else if (type == int(gcSampleComment)) {
        QCOMPARE(QString::fromStdString(prePost.Comment()), shown);
    }
}

void DataGridEditTest::canEditRule() {
    Harness h;
    const int comment = EnsureSampleColumn(h, TGridColumnType::gcSampleComment);
    const int review = h.compoundColumn(TGridColumnType::gcReview, 0);
    const int name = EnsureSampleColumn(h, TGridColumnType::gcSampleName);
    QVERIFY(h.model().canEdit(comment, 2));
    QVERIFY(!h.model().canEdit(name, 2));
    QVERIFY(!h.model().canEdit(comment, 1));
    QVERIFY(!h.model().canEdit(0, 2));
    // The demo configuration may have no review column; compoundColumn() then gives -1 and this
    // check is skipped.
    if (review > 0) {
        QVERIFY(h.model().canEdit(review, 2));
    }
    // With the switch off, canEdit(), the item flags and setData() must all agree in refusing a
    // cell that was editable above.
    h.grid.setEditSwitch(false);
    QVERIFY(!h.model().canEdit(comment, 2));
    QVERIFY(!(h.model().flags(h.model().index(2, comment)) & Qt::ItemIsEditable));
    QVERIFY(!h.model().setData(h.model().index(2, comment), "x", Qt::EditRole));
}

void DataGridEditTest::refusedValueLeavesTheFile() {
    Harness h;
    const int column = EnsureSampleColumn(h, TGridColumnType::gcSampleComment);
    const QByteArray before = h.prePostBytes(3);
    const std::string shownBefore = h.model().cellText(column, 3);
    // The message may go to the fixture's log or to the program log, so the two line counts are
    // added and the test asks just that the sum grows.
    const auto logged = h.f.log.Lines().size() + ProgramLog().Lines().size();
    // The line break makes the value unacceptable. The result of setData() is not looked at; the
    // refusal shows in unchanged file bytes, an unchanged cell and a new log line.
    h.model().setData(h.model().index(3, column), "two\nlines", Qt::EditRole);
    QCOMPARE(h.prePostBytes(3), before);
    QCOMPARE(h.model().cellText(column, 3), shownBefore);
    QVERIFY(h.f.log.Lines().size() + ProgramLog().Lines().size() > logged);
}

void DataGridEditTest::nothingStoredWithoutDataFile() {
    Harness h;
    const int column = EnsureSampleColumn(h, TGridColumnType::gcSampleComment);
    // Row 1 is the caption line and column 0 the row number, so neither address names a value of a
    // data file that could be stored.
    QVERIFY(!StoreCellValue(h.model().address(column, 1), "x"));
    QVERIFY(!StoreCellValue(h.model().address(0, 2), "x"));
    // The edit switch is on here, so it is the header row that causes the refusal.
    QVERIFY(!h.model().setData(h.model().index(1, column), "x", Qt::EditRole));
}

void DataGridEditTest::reviewMarksOncePerCompound() {
    Harness h;
    QVERIFY(h.f.reviews.Count() > 0);
    const TDataGridLayout& l = h.model().layout();
    // With a single column per compound, the rectangle below could not touch band 0 more than
    // once, and the once-per-compound rule would go unchecked.
    QVERIFY(l.CC >= 2);
    const int first = l.DF + l.DS + 1;
    // Two columns of band 0 and the first of band 1, over two rows: four comments.
    const TGridRect rect{first, 2, first + l.CC, 3};
    const std::string text = h.f.reviews[0].Text;
    // The result counts compounds, not cells. With CC = 2 the rectangle spans 3 columns and 2
    // rows, which is 6 cells but 2 compounds in 2 files, so 4.
    QCOMPARE(ApplyReviewToSelection(rect, text, &h.f.columns, h.f.data.get()), 4);
    for (int row : {2, 3}) {
        for (int k : {0, 1}) {
            QCOMPARE((TDataCompound{h.file(row), k}.GetReview()), text);
        }
    }
    // An empty text clears the review, and the cleared compounds are counted in the same way.
    QCOMPARE(ApplyReviewToSelection(rect, "", &h.f.columns, h.f.data.get()), 4);
    QCOMPARE((TDataCompound{h.file(2), 0}.GetReview()), std::string());
}

void DataGridEditTest::menusHoldEveryItemInOrder() {
    Harness h;
    // The closing "-" is part of the fixed menu: the value items of a right-clicked column are
    // added after it.
    QCOMPARE(Texts(h.grid.sampleMenu()),
             (QStringList{"Load data file", "-", "Copy", "-", "Windows explorer", "-",
                          "Integrate and quantitate selected datafiles",
                          "Quantitate selected datafiles", "-", "Batch editor ...",
                          "Add to batch ...", "Remove from batch", "Delete batch ...", "-"}));
    QStringList compound{"QEdit selected compound",
                         "-",
                         "Copy",
                         "-",
                         "Integrate and quantitate selected compounds",
                         "QDel selected compounds",
                         "-",
                         "Integrate and quantitate selected datafiles",
                         "Quantitate selected datafiles",
                         "-",
                         "Batch editor ...",
                         "Delete batch ...",
                         "-",
                         "Set anchor",
                         "Clear anchor",
                         "-",
                         "Clear review"};
    // The review items come from the fixture's list, so the expected menu follows its content and
    // order.
    for (const TReview& review : h.f.reviews.Items()) {
        compound << QStringLiteral("Review: ") + QString::fromStdString(review.Text);
    }
    QCOMPARE(Texts(h.grid.compoundMenu()), compound);
    QCOMPARE(Texts(h.grid.headerMenu()), QStringList{"Sort"});
    // Commands not plugged in are present and disabled; the grid's own are enabled.
    QVERIFY(!h.grid.menuAction("ActionQEdit")->isEnabled());
    QVERIFY(h.grid.copyAction()->isEnabled());
    QAction plugged(QStringLiteral("QEdit selected compound"));
    // The plugged action must take over the place of the disabled item, first in the menu, and
    // also its role as default action.
    h.grid.setMenuAction(QStringLiteral("ActionQEdit"), &plugged);
    QCOMPARE(h.grid.compoundMenu()->actions().first(), &plugged);
    QCOMPARE(h.grid.compoundMenu()->defaultAction(), &plugged);
}

void DataGridEditTest::valueItemsAfterTheLastSeparator() {
    Harness h;
    const int column = EnsureSampleColumn(h, TGridColumnType::gcSampleType);
    h.grid.show();
    // Frozen columns are drawn by an overlay view, so the click position must be computed in the
    // view that shows the column.
    QTableView* view = column < h.model().layout().FixedColumnCount()
                           ? h.grid.overlays()[0]
                           : static_cast<QTableView*>(&h.grid);
    const QPoint at = view->visualRect(h.model().index(3, column)).center();
    QMenu* menu = h.grid.rightClick(view, at);
    QCOMPARE(menu, h.grid.sampleMenu());
    QStringList texts = Texts(menu);
    // Taking what follows the last separator leaves out the fixed items, whatever their number.
    const auto tail = texts.mid(texts.lastIndexOf(QStringLiteral("-")) + 1);
    QCOMPARE(tail, (QStringList{"Clear", "Sample", "Blank", "Calibration", "Negative", "Control",
                                "Keyword", "BFB", "DFTPP"}));
    menu->hide();
    // Choosing "Blank" writes every row of the selection.
    h.grid.setSelectionRect({column, 3, column, 4});
    // Nine value items end the menu: "Clear" is at size - 9, "Sample" at size - 8 and "Blank" at
    // size - 7. A change to the list above moves this index.
    menu->actions()[menu->actions().size() - 7]->trigger();
    QCOMPARE(h.file(3)->PrePost->RunType(), std::string("Blank"));
    QCOMPARE(h.file(4)->PrePost->RunType(), std::string("Blank"));
    // A second opening replaces the items; with the switch off there are none.
    h.grid.setEditSwitch(false);
    menu = h.grid.rightClick(view, view->visualRect(h.model().index(3, column)).center());
    texts = Texts(menu);
    // A separator in last place means that the earlier value items were removed and no new ones
    // were added.
    QCOMPARE(texts.last(), QStringLiteral("-"));
    menu->hide();
}

void DataGridEditTest::sortFromTheHeaderMenu() {
    Harness h;
    const int column = EnsureSampleColumn(h, TGridColumnType::gcSampleName);
    h.grid.sortByColumn(column);
    // Row 2 is the first data row, so the comparison of neighbours starts at row 3. Equal names
    // may follow each other.
    for (int row = 3; row < h.model().rowCount(); ++row) {
        QVERIFY(CompareTextUpperAscii(h.model().cellText(column, row - 1),
                                      h.model().cellText(column, row)) <= 0);
    }
}

QTEST_MAIN(DataGridEditTest)
#include "DataGridEditTest.moc"
