// SPDX-License-Identifier: MIT
// The widget-free decisions of the main window's commands: the grid layout, the work lists a
// selection gives the runner, and the Ctrl+arrow moves with their stop rules.
#include "ui/commands/CommandLogic.h"
#include "chemstation/ConsoleProcessHost.h"
#include "commands/StandinHarness.h"
#include "datafolder/Log.h"
#include "model/DataFile.h"
#include "model/DataFileList.h"

#include <QtTest>

#include <memory>

using namespace sorvane;
using namespace sorvane::ui;

// Table-driven checks of command decisions that need no window: what each grid column stands for,
// which data files and compounds a selection hands to the runner, and where a Ctrl+arrow key goes
// or stops. The tests share a set of three files and a matching grid layout, so grid coordinates
// in the tables translate directly into file positions and compound indexes. One test goes further
// and fills a real process runner, to see that its old lists are replaced. The metatype
// declarations let the tables carry the grid types and vectors as column values.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(TGridRect)
Q_DECLARE_METATYPE(TGridGeometry)
Q_DECLARE_METATYPE(TNavigationStep)

namespace {

// Three data files A, B, C of a method with five compounds.
struct Set {
    Set() {
        for (const char* name : {"/d/A.D", "/d/B.D", "/d/C.D"}) {
            files.push_back(std::make_unique<TDataFile>(name, nullptr, log));
            // The files are built with a null second argument, so the flags are sized here by
            // hand: five, one for each compound of kLayout. The selection test writes to them by
            // index and relies on that size.
            files.back()->SelectedCompounds.assign(5, false);
            list.Add(files.back().get());
        }
    }
    // Positions of the files in the set.
    std::vector<int> Positions(const std::vector<TDataFile*>& chosen) const {
        std::vector<int> p;
        for (TDataFile* f : chosen) {
            // The order of the chosen files is kept, so comparing the result also checks the order
            // of the work list.
            p.push_back(list.IndexOf(f));
        }
        return p;
    }
    // Declared ahead of the files that are given it, so it is destroyed after them.
    TLog log;
    // Owns the data files; the list below gets plain pointers to them. Being declared later, the
    // list is destroyed first, while the files still exist.
    std::vector<std::unique_ptr<TDataFile>> files;
    TDataFileList list;
};

// One fixed and two scrolling sample columns, bands of three columns, five compounds, three data
// files: sample columns 1-3, compound 0 in 4-6, compound 1 in 7-9, ..., compound 4 in 16-18.
constexpr TGridGeometry kLayout{1, 2, 3, 5, 3};

// A default-built step. For an expected stop, navigation() compares nothing but the Stop flag, so
// the target cell and the run need no values here.
TNavigationStep Stop() {
    return {};
}
// A step that moves to the given cell; each such step is also expected to bring the window to the
// front.
TNavigationStep To(int row, int column, TQEditRun run) {
    return {false, true, row, column, run, true};
}

} // namespace

class CommandLogicTest : public QObject {
    Q_OBJECT

  private slots:
    void layoutNamesEveryColumn_data();
    void layoutNamesEveryColumn();
    void selectionGivesTheWorkLists_data();
    void selectionGivesTheWorkLists();
    void fillProcessSelectionReplacesTheRunnersLists();
    void navigation_data();
    void navigation();
};

void CommandLogicTest::layoutNamesEveryColumn_data() {
    QTest::addColumn<TGridGeometry>("layout");
    // Expected codes: -3 for column 0, -2 for a fixed sample column, -1 for a scrolling one, and
    // from 0 up the compound whose band holds the column.
    QTest::addColumn<std::vector<int>>("indexes"); // compound index of columns 0, 1, ...
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Rows are two headers plus four files, 6. Columns are column 0, two fixed, one scrolling and
    // two bands of two, 1 + 2 + 1 + 4 = 8.
    QTest::newRow("two fixed, one scrolling, bands of two")
        << TGridGeometry{2, 1, 2, 2, 4} << std::vector<int>{-3, -2, -2, -1, 0, 0, 1, 1} << 6 << 8;
    QTest::newRow("no fixed sample columns")
        << TGridGeometry{0, 2, 1, 3, 1} << std::vector<int>{-3, -1, -1, 0, 1, 2} << 3 << 6;
    QTest::newRow("no compounds: one empty data row, DF + 2 columns")
        << TGridGeometry{1, 1, 3, 0, 0} << std::vector<int>{-3, -2, -1} << 3 << 3;
    // With a band width of 0 the four compounds take up no columns, which leaves column 0 and the
    // two sample columns.
    QTest::newRow("no compound columns chosen")
        << TGridGeometry{1, 1, 0, 4, 2} << std::vector<int>{-3, -2, -1} << 4 << 3;
}

void CommandLogicTest::layoutNamesEveryColumn() {
    QFETCH(TGridGeometry, layout);
    QFETCH(std::vector<int>, indexes);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QCOMPARE(layout.RowCount(), rows);
    QCOMPARE(layout.ColCount(), columns);
    std::vector<int> got;
    for (int c = 0; c < static_cast<int>(indexes.size()); ++c) {
        got.push_back(layout.CompoundIndex(c));
        QCOMPARE(layout.IsCompoundColumn(c), indexes[static_cast<std::size_t>(c)] >= 0);
    }
    QCOMPARE(got, indexes);
    // Row 1 is still a header, row 2 is the first file if there is one, and row N + 2 is just past
    // the last. With no files, row 2 exists but belongs to no file.
    QCOMPARE(layout.DataFilePosition(1), -1);
    QCOMPARE(layout.DataFilePosition(2), layout.N > 0 ? 0 : -1);
    QCOMPARE(layout.DataFilePosition(layout.N + 2), -1);
}

void CommandLogicTest::selectionGivesTheWorkLists_data() {
    QTest::addColumn<bool>("compoundMode");
    QTest::addColumn<TGridRect>("selection");
    QTest::addColumn<std::vector<int>>("marks"); // file position * 10 + compound index
    QTest::addColumn<std::vector<int>>("files");
    // The expected compound numbers count from 1, while marks and column indexes count from 0:
    // columns 7-9 are compound index 1 and give 2.
    QTest::addColumn<std::vector<int>>("compounds");
    QTest::newRow("three columns of one band over two rows: the compound once")
        << false << TGridRect{7, 2, 9, 3} << std::vector<int>{} << std::vector<int>{0, 1}
        << std::vector<int>{2};
    QTest::newRow("from the sample columns across two bands, header rows included")
        << false << TGridRect{2, 0, 8, 4} << std::vector<int>{} << std::vector<int>{0, 1, 2}
        << std::vector<int>{1, 2};
    QTest::newRow("sample cells only: data files, no compounds")
        << false << TGridRect{1, 3, 3, 3} << std::vector<int>{} << std::vector<int>{1}
        << std::vector<int>{};
    // Files come from the rows and compounds from the columns, independently. Rows 0-1 hold no
    // file, yet columns 4-6 still give compound 1.
    QTest::newRow("header rows only: nothing")
        << false << TGridRect{4, 0, 6, 1} << std::vector<int>{} << std::vector<int>{}
        << std::vector<int>{1};
    QTest::newRow("compound marks do not count outside compound-selection mode")
        << false << TGridRect{16, 4, 16, 4} << std::vector<int>{3, 12} << std::vector<int>{2}
        << std::vector<int>{5};
    // Marks 24 and 21 both lie in file 2, which is listed once. The selected cell in row 2 adds
    // nothing, as the marks alone decide in this mode.
    QTest::newRow("Ctrl-click marks in two files: those two, no compound list")
        << true << TGridRect{4, 2, 4, 2} << std::vector<int>{3, 24, 21} << std::vector<int>{0, 2}
        << std::vector<int>{};
    QTest::newRow("compound-selection mode without marks: nothing")
        << true << TGridRect{4, 2, 10, 4} << std::vector<int>{} << std::vector<int>{}
        << std::vector<int>{};
}

void CommandLogicTest::selectionGivesTheWorkLists() {
    QFETCH(bool, compoundMode);
    QFETCH(TGridRect, selection);
    QFETCH(std::vector<int>, marks);
    QFETCH(std::vector<int>, files);
    QFETCH(std::vector<int>, compounds);
    Set set;
    for (int m : marks) {
        // Mark 24 sets compound 4 of file 2. The encoding works only for compound indexes below
        // ten.
        set.files[static_cast<std::size_t>(m / 10)]->SelectedCompounds[m % 10] = true;
    }
    set.files[2]->Selected = true; // data-file marks play no part
    const TProcessSelection lists = SelectionWorkLists(set.list, kLayout, compoundMode, selection);
    QCOMPARE(set.Positions(lists.DataFiles), files);
    QCOMPARE(lists.Compounds, compounds);
}

void CommandLogicTest::fillProcessSelectionReplacesTheRunnersLists() {
    sorvane::test::StandinHarness env; // the runner's files go to a private TMP
    Set set;
    TDdeMgr mgr("sorvane");
    TConsoleProcessHost host;
    TProcessRunner runner(mgr, host);
    // The runner starts with file C and compounds that are not in the new selection, so appending
    // instead of replacing would show up.
    runner.DataFileList.Add(set.files[2].get());
    runner.CompoundList = {4, 4};
    // Columns 4 to 7 cover band 0 and just the first column of band 1, which is enough to include
    // compound 2. Rows 2 and 3 are files A and B.
    FillProcessSelection(runner, set.list, kLayout, false, TGridRect{4, 2, 7, 3});
    QCOMPARE(set.Positions(runner.DataFileList.Items()), (std::vector<int>{0, 1}));
    QCOMPARE(runner.CompoundList, (std::vector<int>{1, 2}));
}

void CommandLogicTest::navigation_data() {
    QTest::addColumn<char>("key"); // U, D, L, R
    QTest::addColumn<TGridGeometry>("layout");
    QTest::addColumn<bool>("hasDataSet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<TNavigationStep>("expected");
    // The usual layout with no data files; its grid still has row 2 as an empty data row.
    const TGridGeometry empty{1, 2, 3, 5, 0};
    QTest::newRow("Up on the first data row does nothing")
        << 'U' << kLayout << true << 2 << 5 << Stop();
    QTest::newRow("Up onto a compound cell runs QEdit")
        << 'U' << kLayout << true << 4 << 5 << To(3, 5, TQEditRun::QEdit);
    QTest::newRow("Up onto a sample cell loads the data file")
        << 'U' << kLayout << true << 3 << 2 << To(2, 2, TQEditRun::LoadDataFile);
    // From row 0 the key moves down to row 2, so the header rows are never a target.
    QTest::newRow("Up from a header row lands on the first data row")
        << 'U' << kLayout << true << 0 << 8 << To(2, 8, TQEditRun::QEdit);
    QTest::newRow("Down on the last row does nothing")
        << 'D' << kLayout << true << 4 << 5 << Stop();
    QTest::newRow("Down onto a compound cell runs QEdit")
        << 'D' << kLayout << true << 2 << 18 << To(3, 18, TQEditRun::QEdit);
    QTest::newRow("Down in an empty set: its one row is the last")
        << 'D' << empty << true << 2 << 5 << Stop();
    // The move itself is made, but row 2 has no data file behind it, so there is nothing to run.
    QTest::newRow("Down from the header onto the empty row runs nothing")
        << 'D' << empty << true << 1 << 5 << To(2, 5, TQEditRun::None);
    QTest::newRow("Left on the first compound does nothing")
        << 'L' << kLayout << true << 3 << 6 << Stop();
    QTest::newRow("Left on a sample column does nothing")
        << 'L' << kLayout << true << 3 << 2 << Stop();
    // Column 9 less the band width of 3 is 6, the last column of compound 0's band.
    QTest::newRow("Left one band back, same place in the band")
        << 'L' << kLayout << true << 3 << 9 << To(3, 6, TQEditRun::QEdit);
    QTest::newRow("Left without data set does nothing")
        << 'L' << kLayout << false << 3 << 9 << Stop();
    // The first band starts after column 0 and the three sample columns, at column 4, whichever
    // sample column the move starts from.
    QTest::newRow("Right from a sample column: first column of the first band")
        << 'R' << kLayout << true << 3 << 1 << To(3, 4, TQEditRun::QEdit);
    // Column 14 is the middle of compound 3's band; 14 + 3 = 17 is the middle of the last band,
    // from which the key would stop.
    QTest::newRow("Right one band on")
        << 'R' << kLayout << true << 2 << 14 << To(2, 17, TQEditRun::QEdit);
    QTest::newRow("Right on the last compound does nothing")
        << 'R' << kLayout << true << 2 << 16 << Stop();
    QTest::newRow("Right without compounds does nothing")
        << 'R' << TGridGeometry{1, 2, 3, 0, 3} << true << 2 << 2 << Stop();
    QTest::newRow("Right without data set does nothing")
        << 'R' << kLayout << false << 2 << 2 << Stop();
}

void CommandLogicTest::navigation() {
    QFETCH(char, key);
    QFETCH(TGridGeometry, layout);
    QFETCH(bool, hasDataSet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(TNavigationStep, expected);
    TNavigationStep got;
    // Up and Down take no data-set flag, so that table column matters only for Left and Right.
    switch (key) {
    case 'U':
        got = NavigateUp(layout, row, column);
        break;
    case 'D':
        got = NavigateDown(layout, row, column);
        break;
    case 'L':
        got = NavigateLeft(layout, hasDataSet, row, column);
        break;
    default:
        got = NavigateRight(layout, hasDataSet, row, column);
        break;
    }
    QCOMPARE(got.Stop, expected.Stop);
    // Where a stop is expected, the remaining fields are not compared.
    if (!expected.Stop) {
        QCOMPARE(got.Move, expected.Move);
        QCOMPARE(got.Row, expected.Row);
        QCOMPARE(got.Column, expected.Column);
        QCOMPARE(static_cast<int>(got.Run), static_cast<int>(expected.Run));
        QCOMPARE(got.BringToFront, expected.BringToFront);
    }
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(CommandLogicTest)
#include "CommandLogicTest.moc"
