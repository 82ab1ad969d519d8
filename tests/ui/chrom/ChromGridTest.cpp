// SPDX-License-Identifier: MIT
// The chromatogram grid over the demo set: layout by the signal switches, picture sizes, the
// anchor, band scrolling and its repainting, colours, accessibility, mirrored selections and the
// sample values stored from its inline editor and check boxes.
#include "ChromDemo.h"

#include "datafolder/XFIni.h"
#include "ui/grids/ChromDelegate.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// Checks the grid's geometry, scrolling, painting, colours and editing against one generated data
// set that initTestCase makes once. Apart from the plain colour check, each test builds its own
// TChromGrid, calls Rebuild with a set of signal switches, then asks the grid, its model or its
// delegate for the outcome. TopRow, SignalOfRow and GridSelection count rows from 1, while model
// indexes, FilePositionOfRow and the scroll bar count from 0. The anchor, the compound marks and
// the stored sample values belong to the shared data set and outlive a grid, so tests that set an
// anchor or marks undo them at the end.
Q_DECLARE_METATYPE(sorvane::TChromSwitches)
Q_DECLARE_METATYPE(sorvane::ui::TChromCellState)

using namespace sorvane;
using sorvane::ui::TChromGrid;

namespace {

// A data file whose PRE_POST.INI is loaded (and the next one too).
int EditablePosition(const TData& data) {
    // Position 0 is never tried, and p + 1 < size() keeps the look at the next file in range.
    // Written this way it also holds for an empty set, where size() - 1 would wrap around.
    for (std::size_t p = 1; p + 1 < data.size(); ++p) {
        // Both files must qualify because inlineEditorStoresSampleValues writes to position p and
        // rejectCheckBox to p + 1, so neither disturbs the other's file.
        if (data[p]->PrePost->IsLoaded() && data[p]->PrePost->Exists() &&
            data[p + 1]->PrePost->IsLoaded() && data[p + 1]->PrePost->Exists()) {
            return static_cast<int>(p);
        }
    }
    // The fallback when no pair qualifies; the loop itself returns 1 or more.
    return 0;
}

// The argument order is also the numbering of the signals: target 0, Q1 1, Q2 2, Q3 3. The
// expected lists in layoutBySwitches_data use these numbers.
TChromSwitches Switches(bool t, bool q1, bool q2, bool q3) {
    TChromSwitches s;
    s.On = {t, q1, q2, q3};
    return s;
}

} // namespace

class ChromGridTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { demo_ = std::make_unique<test::ChromDemo>(); }
    void layoutBySwitches_data();
    void layoutBySwitches();
    void allSwitchesOffShowNoText();
    void pictureSizeAndUserResizing();
    void anchorStaysInTheTopBand();
    void scrollingSnapsToBandStarts();
    void scrollingOneBandRepaintsOnlyTheNewBand();
    void pagePaintingMatchesTheItemView();
    void viewportBeyondTheCellsIsFilled();
    void rememberedTopRowOutlivesRebuilds();
    void colours_data();
    void colours();
    void accessibility();
    void selectionMirroring();
    void inlineEditorStoresSampleValues_data();
    void inlineEditorStoresSampleValues();
    void rejectCheckBox();

  private:
    // Shared by all tests and built once, since generating and loading the files is the costly
    // part. Whatever a test leaves in the data set is seen by the tests after it.
    std::unique_ptr<test::ChromDemo> demo_;
};

// The first row passes default switches, so it also pins down the default: target and Q1 on, Q2
// and Q3 off. Many tests below rely on that when they pass {} and count two rows to a band.
void ChromGridTest::layoutBySwitches_data() {
    QTest::addColumn<TChromSwitches>("switches");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("target and Q1") << TChromSwitches{} << QList<int>{0, 1};
    QTest::newRow("only Q3") << Switches(false, false, false, true) << QList<int>{3};
    QTest::newRow("target, Q1, Q3") << Switches(true, true, false, true) << QList<int>{0, 1, 3};
}

// Each data file takes a band of S rows, one for each signal that is on. Columns are the band
// number at 0, the fixed columns at 1 to CF, then one picture column per compound from CF + 1.
void ChromGridTest::layoutBySwitches() {
    QFETCH(TChromSwitches, switches);
    QFETCH(QList<int>, order);
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &demo_->columns, switches);
    auto& m = grid.GridModel();
    const int S = static_cast<int>(order.size());
    const int N = static_cast<int>(demo_->data->size());
    const int CF = demo_->columns.ChromFixedColumns.Count();
    QCOMPARE(m.rowCount(), N * S);
    QCOMPARE(m.columnCount(), CF + 1 + static_cast<int>(demo_->data->Compound.size()));
    // Two bands are walked to show that the order starts again in each. With target, Q1 and Q3 on,
    // k = 5 asks for row 6 and expects order[5 % 3] = 3, which is Q3.
    for (int k = 0; k < 2 * S; ++k) {
        QCOMPARE(static_cast<int>(m.SignalOfRow(k + 1)), order[k % S]);
    }
    // Band numbers and fixed values in the first sub-row only; pictures have no text.
    QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("1"));
    QCOMPARE(m.data(m.index(S, 0), Qt::DisplayRole).toString(), QStringLiteral("2"));
    // With a single signal, model row 1 is already the second band and does have a number, so the
    // empty cell exists only for S > 1.
    if (S > 1) {
        QCOMPARE(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QString());
    }
    QVERIFY(!m.data(m.index(0, 1), Qt::DisplayRole).toString().isEmpty());
    QCOMPARE(m.data(m.index(0, CF + 1), Qt::DisplayRole).toString(), QString());
    QCOMPARE(m.headerData(CF + 1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString::fromStdString(demo_->data->Compound[0]));
}

// With no signal on, N * S would be 0 rows, yet the model keeps one blank row that belongs to no
// data file. A grid without a data set keeps the same row and two columns. The reference m stays
// in use across both rebuilds, so Rebuild must refill the model and not replace it.
void ChromGridTest::allSwitchesOffShowNoText() {
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(false, false, false, false));
    auto& m = grid.GridModel();
    QCOMPARE(m.rowCount(), 1);
    for (int c = 0; c < m.columnCount(); ++c) {
        QCOMPARE(m.data(m.index(0, c), Qt::DisplayRole).toString(), QString());
        QCOMPARE(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        QVERIFY(!m.CellAt(m.index(0, c)).hasDataFile());
    }
    grid.Rebuild(nullptr, nullptr, {});
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 2);
}

// Column width and row height start equal from the slider position, 6 giving 200 pixels, but are
// separate afterwards: dragging a column to 64 leaves the height at 200, and dragging a row to 41
// leaves the width at 64.
void ChromGridTest::pictureSizeAndUserResizing() {
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    const int first = grid.GridModel().Layout().CF + 1;
    grid.SetPictureSize(ChromPictureSize(6));
    QCOMPARE(grid.columnWidth(first), 200);
    QCOMPARE(grid.columnWidth(grid.GridModel().columnCount() - 1), 200);
    QCOMPARE(grid.rowHeight(0), 200);
    QCOMPARE(grid.rowHeight(grid.GridModel().rowCount() - 1), 200);
    // The user widens one picture column: all follow; a row: all rows follow.
    grid.horizontalHeader()->resizeSection(first + 3, 64);
    QCOMPARE(grid.columnWidth(first), 64);
    QCOMPARE(grid.columnWidth(grid.GridModel().columnCount() - 1), 64);
    QCOMPARE(grid.rowHeight(0), 200);
    grid.verticalHeader()->resizeSection(5, 41);
    QCOMPARE(grid.rowHeight(0), 41);
    QCOMPARE(grid.rowHeight(grid.GridModel().rowCount() - 1), 41);
    QCOMPARE(grid.columnWidth(first), 64);
}

// The anchored file moves to the front and only the files before it shift down by one band; 6 and
// 7 keep their places. With two signals, band b covers model rows 2b and 2b + 1, so both must name
// the same file.
void ChromGridTest::anchorStaysInTheTopBand() {
    TChromGrid grid;
    grid.resize(800, 600);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    grid.SetAnchor((*demo_->data)[5]);
    auto& m = grid.GridModel();
    const QList<int> want{5, 0, 1, 2, 3, 4, 6, 7};
    for (int b = 0; b < want.size(); ++b) {
        QCOMPARE(m.FilePositionOfRow(2 * b), want[b]);
        QCOMPARE(m.FilePositionOfRow(2 * b + 1), want[b]);
    }
    grid.ClearAnchor();
    // The index is read from the data set, not the grid: the anchor would otherwise stay on for
    // the next test's grid.
    QCOMPARE(demo_->data->AnchorIndex(), -1);
    QCOMPARE(m.FilePositionOfRow(0), 0);
}

// With three signals the bands start at rows 1, 4, 7 and 10, which are scroll bar values 0, 3, 6
// and 9. A value inside a band is moved on in the direction of travel: going down it reaches the
// next start, going up the start of the band it landed in. Each step therefore depends on where
// the previous one left the view.
void ChromGridTest::scrollingSnapsToBandStarts() {
    TChromGrid grid;
    grid.resize(800, 400);
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(true, true, true, false));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.TopRow(), 1);
    grid.verticalScrollBar()->setValue(1); // one row down from the band start
    QCOMPARE(grid.TopRow(), 4);
    grid.verticalScrollBar()->setValue(2); // up into band 1: its start
    QCOMPARE(grid.TopRow(), 1);
    grid.verticalScrollBar()->setValue(6); // a band start stays
    QCOMPARE(grid.TopRow(), 7);
    grid.verticalScrollBar()->setValue(7); // one row into band 3: band 4
    QCOMPARE(grid.TopRow(), 10);
    QCOMPARE(grid.verticalScrollBar()->value(), 9);
}

void ChromGridTest::scrollingOneBandRepaintsOnlyTheNewBand() {
    TChromGrid grid;
    grid.resize(900, 600);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto& d = grid.Delegate();
    d.ResetPicturesPainted();
    grid.viewport()->repaint();
    // A full repaint gives the yardstick. The check on more than 100 pictures makes sure that the
    // page is large enough for the later bound to mean something.
    const int page = d.PicturesPainted();
    QVERIFY(page > 100);
    // An estimate that takes a row as 30 pixels high. For example, a viewport 570 pixels high
    // counts as 20 rows, so 500 pictures would make 25 columns.
    const int visibleColumns = page / (grid.viewport()->height() / 30 + 1);
    d.ResetPicturesPainted();
    grid.ScrollToTopRow(3);
    // Lets pending paint events run before the counter is read; without it the count could still
    // be 0.
    QApplication::processEvents();
    QCOMPARE(grid.TopRow(), 3);
    const int scrolled = d.PicturesPainted();
    // A band has two rows here; the third row and the extra column allow for cells that are partly
    // visible. With 25 columns the limit is 3 * 26 = 78 pictures, far below a page of 500.
    QVERIFY2(scrolled > 0 && scrolled <= 3 * (visibleColumns + 1),
             qPrintable(QStringLiteral("%1 of a page of %2").arg(scrolled).arg(page)));
}

// The grid paints its pictures itself, a page at a time; the item view painting every cell
// through the delegate is the reference: the same pixels, with an anchor, a range selection and
// compound marks showing, scrolled down by some bands.
void ChromGridTest::pagePaintingMatchesTheItemView() {
    // The grid holds a pointer to this flag, so it is declared first and outlives the grid.
    // Changing it in the loop below switches the mode without another call to the grid.
    bool compoundMode = false;
    TChromGrid grid;
    grid.SetCompoundSelection(&compoundMode);
    grid.resize(700, 420);
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(true, true, false, true));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int CF = grid.GridModel().Layout().CF;
    grid.SetAnchor((*demo_->data)[4]);
    grid.ScrollToTopRow(7);
    // Rows 10 to 15 are bands 4 and 5 of three rows each, below the top band that starts at row 7.
    // The second scroll puts row 7 back on top, whatever selecting did to the view.
    grid.SelectGridRect({CF + 2, 10, CF + 4, 15}, 10, CF + 2);
    grid.ScrollToTopRow(7);
    TDataFile* marked = (*demo_->data)[3];
    // A copy to restore later, because the marks belong to the shared data file.
    const std::vector<bool> marks = marked->SelectedCompounds;
    marked->SelectedCompounds.assign(demo_->data->Compound.size(), true);
    const auto paint = [&grid](bool page) {
        grid.SetPagePainting(page);
        // The counter is reset for each picture of the viewport, so both ways of painting are
        // counted from 0 and can be compared.
        grid.Delegate().ResetPicturesPainted();
        QImage image = grid.viewport()->grab().toImage();
        return std::pair{image, grid.Delegate().PicturesPainted()};
    };
    for (const bool mode : {false, true}) {
        compoundMode = mode;
        const auto [reference, referenceCount] = paint(false);
        const auto [page, pageCount] = paint(true);
        // Two blank images would also be equal, so the test first demands that a fair number of
        // pictures was painted.
        QVERIFY(referenceCount > 50);
        QCOMPARE(pageCount, referenceCount);
        QVERIFY(page == reference);
    }
    marked->SelectedCompounds = marks;
    grid.ClearAnchor();
}

// The viewport paints every pixel itself: right of the last column and below the last row, both
// the page painting and the item view fill it with the viewport's background.
void ChromGridTest::viewportBeyondTheCellsIsFilled() {
    TChromGrid grid;
    grid.resize(2600, 1400);
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(true, false, false, false));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QWidget& port = *grid.viewport();
    const QColor ground = port.palette().color(port.backgroundRole());
    // Header length less its scroll offset is the edge of the last cell in viewport coordinates.
    const int right = grid.horizontalHeader()->length() - grid.horizontalHeader()->offset();
    const int bottom = grid.verticalHeader()->length() - grid.verticalHeader()->offset();
    // The sample points lie 5 pixels beyond the cells, so the window must leave more room than
    // that on both sides; otherwise a point would fall on a cell or outside the image.
    QVERIFY(right + 10 < port.width() && bottom + 10 < port.height());
    for (const bool page : {true, false}) {
        grid.SetPagePainting(page);
        const QImage image = port.grab().toImage();
        for (const QPoint p : {QPoint(right + 5, 5), QPoint(5, bottom + 5),
                               QPoint(port.width() - 1, port.height() - 1)}) {
            QCOMPARE(image.pixelColor(p), ground);
        }
    }
}

// The top row lives where the grid is told (the main window): a rebuild of the grid (every
// refresh of the data set) comes back at it, at its band start when the signals changed, so the
// anchored file stays in the topmost visible band; a grid without data set starts at the top.
void ChromGridTest::rememberedTopRowOutlivesRebuilds() {
    // The grid writes to this variable through the pointer, so it is declared before the grid and
    // outlives it. After a rebuild a row r becomes r - (r - 1) % S: row 13 with three signals
    // stays 13, row 10 with two becomes 9.
    int remembered = 1;
    TChromGrid grid;
    grid.resize(800, 400);
    grid.SetTopRowStore(&remembered);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.SetAnchor((*demo_->data)[8]);
    grid.verticalScrollBar()->setValue(9); // one row into band 5: on to band 6
    QCOMPARE(remembered, 11);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    QCOMPARE(grid.TopRow(), 11);
    QCOMPARE(grid.verticalScrollBar()->value(), 10);
    // Bands 1 to 5 keep files 0 to 4, and file 8 takes band 6, the topmost visible one, which file
    // 5 would have had.
    QCOMPARE(grid.GridModel().FilePositionOfRow(10), 8);
    QCOMPARE(grid.GridModel().FilePositionOfRow(12), 5); // the file the anchor hides comes next
    grid.verticalScrollBar()->setValue(11);              // one row down from the remembered row 11
    QCOMPARE(remembered, 13);
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(true, true, true, false));
    QCOMPARE(remembered, 13); // row 13 starts band 4 of three rows
    QCOMPARE(grid.GridModel().FilePositionOfRow(12), 8);
    grid.verticalScrollBar()->setValue(10); // row 11, one into the band of rows 10 to 12: up
    QCOMPARE(remembered, 10);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {}); // row 10 in bands of two: row 9
    QCOMPARE(remembered, 9);
    QCOMPARE(grid.verticalScrollBar()->value(), 8);
    // The placeholder row cannot hold row 9, yet the remembered value must not be cut down to it,
    // or switching the signals back on would lose the place.
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(false, false, false, false));
    grid.Rebuild(demo_->data.get(), &demo_->columns, {}); // no bands in between: kept
    QCOMPARE(grid.TopRow(), 9);
    grid.ClearAnchor();
    grid.Rebuild(nullptr, nullptr, {});
    QCOMPARE(remembered, 1);
}

// The flags of the state are, in order: fixed, anchored, failed, marked, selected. Anchored and
// selected is the mean of the two single colours: (254 + 210) / 2 = 232, (254 + 228) / 2 = 241 and
// (127 + 247) / 2 = 187. The failed row is anchored too, but its green of 120 in place of 247
// shows that red wins over yellow. A mark changes nothing on a selected cell.
void ChromGridTest::colours_data() {
    using S = ui::TChromCellState;
    QTest::addColumn<S>("state");
    QTest::addColumn<QColor>("want");
    const QColor face(240, 240, 240);
    QTest::newRow("picture") << S{} << QColor(255, 255, 255);
    QTest::newRow("fixed") << S{true} << face;
    QTest::newRow("anchored picture") << S{false, true} << QColor(254, 254, 127);
    QTest::newRow("anchored fixed") << S{true, true} << QColor(247, 247, 120);
    QTest::newRow("failed band number") << S{true, true, true} << QColor(247, 120, 120);
    QTest::newRow("selected picture")
        << S{false, false, false, false, true} << QColor(210, 228, 247);
    QTest::newRow("anchored and selected")
        << S{false, true, false, false, true} << QColor(232, 241, 187);
    QTest::newRow("marked and selected")
        << S{false, false, false, true, true} << QColor(210, 228, 247);
}

void ChromGridTest::colours() {
    QFETCH(ui::TChromCellState, state);
    QFETCH(QColor, want);
    // The face colour is passed as a constant, so the expected numbers do not depend on the
    // desktop's palette.
    QCOMPARE(ui::ChromCellColor(state, QColor(240, 240, 240)), want);
}

// With only Q1 on, model row 0 is the first file's Q1 picture. A picture cell has no display text,
// so its description must name the compound, the signal, the mass and the data folder.
void ChromGridTest::accessibility() {
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &demo_->columns, Switches(false, true, false, false));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Chromatogram grid"));
    auto& m = grid.GridModel();
    const int CF = m.Layout().CF;
    const QString description =
        m.data(m.index(0, CF + 1), Qt::AccessibleDescriptionRole).toString();
    const TDataFile* f = (*demo_->data)[0];
    const auto& rec = *f->QuantRes->obj().mainResults[0];
    // The ion's mz is stored in twentieths: 1740 would be shown as 87.0.
    const QString mz = QString::number(rec.dbEntry->qualifier_ion[0].mz / 20.0, 'f', 1);
    QVERIFY2(description.contains(QString::fromStdString(demo_->data->Compound[0])) &&
                 description.contains(QStringLiteral("Q1")) && description.contains(mz) &&
                 description.contains(QStringLiteral(".D")),
             qPrintable(description));
    QCOMPARE(m.data(m.index(0, 1), Qt::AccessibleTextRole), m.data(m.index(0, 1), Qt::DisplayRole));
}

void ChromGridTest::selectionMirroring() {
    TChromGrid grid;
    grid.resize(800, 600);
    grid.Rebuild(demo_->data.get(), &demo_->columns, {});
    QSignalSpy user(&grid, &TChromGrid::GridSelectionChanged);
    const int CF = grid.GridModel().Layout().CF;
    // The arguments are left, top, right and bottom: compounds 2 to 4, and data grid rows 3 to 4,
    // which are bands 2 and 3. With two signals these bands fill rows 3 to 6, and compound c sits
    // in column CF + 1 + c, giving CF + 3 to CF + 5.
    grid.MirrorDataGridSelection(2, 3, 4, 4, false);
    QCOMPARE(grid.GridSelection(), (TGridRect{CF + 3, 3, CF + 5, 6}));
    QCOMPARE(grid.currentIndex(), grid.GridModel().index(5, CF + 5));
    // A mirrored selection must not be announced, or the two grids would keep answering each
    // other. A selection made in this grid is announced once.
    QCOMPARE(user.count(), 0);
    grid.selectionModel()->select(grid.GridModel().index(0, CF + 1),
                                  QItemSelectionModel::ClearAndSelect);
    QCOMPARE(user.count(), 1);
}

// The column type travels as an int, which needs no metatype declaration, and is cast back in the
// test. A single space stands for clearing a value and must be stored as an empty string.
void ChromGridTest::inlineEditorStoresSampleValues_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("run type") << int(TGridColumnType::gcSampleType) << "Blank"
                              << "Sequence"
                              << "RunType"
                              << "Blank";
    QTest::newRow("run type blank") << int(TGridColumnType::gcSampleType) << " "
                                    << "Sequence"
                                    << "RunType"
                                    << "";
    QTest::newRow("level") << int(TGridColumnType::gcCalibLevel) << "3"
                           << "Sequence"
                           << "LevelId"
                           << "3";
    QTest::newRow("level blank") << int(TGridColumnType::gcCalibLevel) << " "
                                 << "Sequence"
                                 << "LevelId"
                                 << "";
    QTest::newRow("comment") << int(TGridColumnType::gcSampleComment) << "checked twice"
                             << "Review"
                             << "Comment"
                             << "checked twice";
    QTest::newRow("reject typed") << int(TGridColumnType::gcSampleReject) << "1"
                                  << "Review"
                                  << "Reject"
                                  << "1";
}

void ChromGridTest::inlineEditorStoresSampleValues() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    TColumns columns;
    columns.Init();
    columns.ChromFixedColumns.Add(static_cast<TGridColumnType>(kind));
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &columns, {});
    auto& m = grid.GridModel();
    const int position = EditablePosition(*demo_->data);
    const int col = columns.ChromFixedColumns.Count();   // the added column
    // Position and band agree only while no anchor is set; with two signals, position 1 starts at
    // model row 2.
    const QModelIndex cell = m.index(2 * position, col); // the band's first sub-row
    QVERIFY(!(m.flags(cell) & Qt::ItemIsEditable));      // the edit switch is off
    // The model itself refuses the value, not just the flags that keep an editor from opening.
    QVERIFY(!m.setData(cell, typed, Qt::EditRole));
    m.SetEditSwitch(true);
    QVERIFY(m.flags(cell) & Qt::ItemIsEditable);
    QVERIFY(!(m.flags(m.index(2 * position + 1, col)) & Qt::ItemIsEditable)); // second sub-row
    QVERIFY(m.setData(cell, typed, Qt::EditRole));
    TDataFile* f = (*demo_->data)[static_cast<std::size_t>(position)];
    // A newly built TMemIniFile reads the file again, so the value must have reached the disk and
    // not just the loaded object. The default "<missing>" tells an absent key from one stored
    // empty.
    const TMemIniFile disk(f->PrePost->FileName());
    QCOMPARE(QString::fromStdString(
                 disk.ReadString(section.toStdString(), key.toStdString(), "<missing>")),
             stored);
}

// Unlike the inline editor, the check box works without SetEditSwitch.
void ChromGridTest::rejectCheckBox() {
    TColumns columns;
    columns.Init();
    columns.ChromFixedColumns.Add(TGridColumnType::gcSampleReject);
    TChromGrid grid;
    grid.Rebuild(demo_->data.get(), &columns, {});
    auto& m = grid.GridModel();
    const int col = columns.ChromFixedColumns.Count();
    const int position = EditablePosition(*demo_->data) + 1;
    const QModelIndex cell = m.index(2 * position, col);
    QVERIFY(m.flags(cell) & Qt::ItemIsUserCheckable);
    QVERIFY(!(m.flags(m.index(2 * position + 1, col)) & Qt::ItemIsUserCheckable));
    TDataFile* f = (*demo_->data)[static_cast<std::size_t>(position)];
    for (const bool checked : {true, false}) {
        QVERIFY(m.setData(cell, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        const TMemIniFile disk(f->PrePost->FileName());
        // Unchecking must store "0": with the key removed, the empty default would come back and
        // the comparison would fail.
        QCOMPARE(disk.ReadString("Review", "Reject", ""), std::string(checked ? "1" : "0"));
        QCOMPARE(m.data(cell, Qt::CheckStateRole).toInt(),
                 int(checked ? Qt::Checked : Qt::Unchecked));
    }
}

// The Q_OBJECT class is defined in this source file, so the moc output is included below it, where
// the class is already known.
QTEST_MAIN(ChromGridTest)
#include "ChromGridTest.moc"
