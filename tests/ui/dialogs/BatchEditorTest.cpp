// SPDX-License-Identifier: MIT
// The batch editor against a folder of four runs and a batch "X" of two of them.
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "datafolder/Log.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "support/DialogFixtures.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/BatchEditorDialog.h"

using namespace sorvane;
using namespace sorvane::ui;
using namespace sorvane::ui::test;

namespace {

// Runs the batch editor on run folders on disk and checks its two lists, their grids and the batch
// file that OK writes. A test may first put data files into batchList(), then calls prepare() with
// a batch file or a folder, acts through the name box, the headers, the buttons or the matching
// methods, and reads the result back from lists(). The helpers turn lists and grid columns into
// plain texts for comparing and highlight rows. The runs stay the same for the whole class; the
// cache and the batch files are renewed before each test.
QStringList Names(const TDataFileList& list) {
    QStringList names;
    for (const TDataFile* file : list) {
        names << QString::fromStdString(std::string(ExtractFileName(file->FileName)));
    }
    return names;
}

// Reads the texts from the model behind the grid. The editor's model keeps one row for an empty
// list, so the result is then one entry rather than none.
QStringList Column(const QTableView* grid, int column) {
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        texts << grid->model()->index(r, column).data().toString();
    }
    return texts;
}

// Replaces the highlighting: the old one is cleared, since Select only adds to it, and Rows widens
// the index in column 0 to the entire row.
void Highlight(QTableView* grid, const QList<int>& rows) {
    grid->clearSelection();
    for (int row : rows) {
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace

class BatchEditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;
    // Declared before cache_, which is built on it, so it is destroyed after the cache.
    TLog log_;
    std::unique_ptr<TDataCache> cache_;
    FakeFileDialogs dialogs_;

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    // Takes the file from the same cache that the editor gets. init() replaces that cache, so the
    // pointer is for use within one test.
    TDataFile* cached(const QString& name) {
        return cache_->Get(path(name).toStdString(), nullptr);
    }

  private slots:
    void initTestCase() {
        folder_ = dir_.path() + "/runs";
        // Sample names and times in different orders, so that each sort shows.
        WriteRun(folder_, "A.D", "Charlie", "05 Mar 20  08:00 am", "M2.M");
        WriteRun(folder_, "B.D", "Alpha", "05 Mar 20  09:00 am", "M1.M");
        WriteRun(folder_, "C.D", "Bravo", "05 Mar 20  07:00 am", "M4.M");
        WriteRun(folder_, "D.D", "Delta", "05 Mar 20  10:00 am", "M3.M");
    }
    void init() {
        cache_ = std::make_unique<TDataCache>(log_);
        // c.d differs in case from the folder C.D and must still find it; GONE.D has no folder and
        // must drop out of the lists.
        WriteAll(path("X.svb"), "A.D\r\nc.d\r\nGONE.D\r\n");
        QFile::remove(path("New.svb"));
    }

    void opensOnAnExistingBatch() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.clear();
        editor.prepare(path("X.svb"));
        QCOMPARE(editor.nameBox()->currentText(), QString("X"));
        QVERIFY(editor.okButton()->isEnabled());
        QCOMPARE(editor.windowTitle(), QString("Batch editor"));
        QCOMPARE(editor.minimumSize(), QSize(870, 400));
        // Sorted by sample name: Bravo, Charlie | Alpha, Delta.
        QCOMPARE(Names(editor.lists().Selected), QStringList({"C.D", "A.D"}));
        QCOMPARE(Names(editor.lists().Available), QStringList({"B.D", "D.D"}));
        QCOMPARE(Column(editor.gridSelected(), 3), QStringList({"Bravo", "Charlie"}));
        QCOMPARE(Column(editor.gridSelected(), 1),
                 QStringList({"2020-03-05 07:00", "2020-03-05 08:00"}));
        QCOMPARE(Column(editor.gridSelected(), 2), QStringList({"M4.M", "M2.M"}));
        const QStringList headers = {"FileName", "AqcTime", "MethodName", "SampleName"};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(editor.gridAvailable()->model()->headerData(c, Qt::Horizontal).toString(),
                     headers[c]);
        }
        QCOMPARE(editor.nameBox()->count(), 1); // the folder's batches: X
    }

    void opensOnAPlainFolderWithTheGridSelection() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.clear();
        editor.batchList().Add(cached("B.D"));
        editor.batchList().Add(cached("D.D"));
        // A plain folder names no batch: the name stays empty and OK is off, but the files added
        // before this call become the selection.
        editor.prepare(folder_);
        QCOMPARE(editor.nameBox()->currentText(), QString());
        QVERIFY(!editor.okButton()->isEnabled());
        QCOMPARE(Names(editor.lists().Selected), QStringList({"B.D", "D.D"}));
        // The all-data entry edits the same folder.
        BatchEditorDialog again(*cache_, dialogs_, nullptr);
        // Nothing was added beforehand here, so all four runs are available.
        again.prepare(QString::fromStdString(AllDataPath(folder_.toStdString())));
        QCOMPARE(Names(again.lists().Available).size(), 4);
        QVERIFY(QString::fromStdString(again.lists().DataPath).startsWith(folder_));
    }

    void typingAnExistingNameReplacesTheSelectionANewOneKeepsIt() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.batchList().Add(cached("B.D"));
        editor.prepare(folder_);
        editor.nameBox()->setEditText("X");
        QCOMPARE(Names(editor.lists().Selected), QStringList({"C.D", "A.D"}));
        // No batch is called xy, so the two files loaded by X stay selected instead of giving way
        // to an empty list.
        editor.nameBox()->setEditText("xy");
        QCOMPARE(Names(editor.lists().Selected), QStringList({"C.D", "A.D"}));
        QVERIFY(editor.okButton()->isEnabled());
    }

    void aDeselectionSurvivesTheNextKeystroke() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.batchList().Add(cached("A.D"));
        editor.batchList().Add(cached("B.D"));
        editor.prepare(folder_);
        editor.nameBox()->setEditText("N");
        QCOMPARE(Names(editor.lists().Selected), QStringList({"B.D", "A.D"}));
        // Sample name order puts B.D (Alpha) in row 0 and A.D (Charlie) in row 1, so A.D is the
        // one taken out.
        Highlight(editor.gridSelected(), {1});
        editor.deselectHighlighted();
        // The changed name must not bring back the files that prepare() started with.
        editor.nameBox()->setEditText("Ne");
        QCOMPARE(Names(editor.lists().Selected), QStringList({"B.D"}));
        QCOMPARE(Names(editor.lists().Available), QStringList({"C.D", "A.D", "D.D"}));
    }

    void invalidNamesKeepOkDisabled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        for (const char* c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
            QTest::newRow(c) << QString("ab%1c").arg(c) << false;
        }
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain") << "Day 2" << true;
        QTest::newRow("with extension") << "Day.txt" << true;
    }
    void invalidNamesKeepOkDisabled() {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        // Starts from a valid name, with OK enabled, so a disabled button comes from the name set
        // next.
        editor.prepare(path("X.svb"));
        editor.nameBox()->setEditText(name);
        QCOMPARE(editor.okButton()->isEnabled(), enabled);
    }

    void headerClicksSortBothListsAscendingThenDescending() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(path("X.svb"));
        editor.gridAvailable()->horizontalHeader()->sectionClicked(1); // "AqcTime"
        QCOMPARE(Names(editor.lists().Selected), QStringList({"C.D", "A.D"}));
        QCOMPARE(Names(editor.lists().Available), QStringList({"B.D", "D.D"}));
        // Both grids share the sort column and direction: a second click on the same column,
        // though in the other grid, turns the order round to 08:00, 07:00 and 10:00, 09:00.
        editor.gridSelected()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(Names(editor.lists().Selected), QStringList({"A.D", "C.D"}));
        QCOMPARE(Names(editor.lists().Available), QStringList({"D.D", "B.D"}));
        // A new column starts ascending again: M2, M4 and M1, M3.
        editor.gridSelected()->horizontalHeader()->sectionClicked(2); // "MethodName"
        QCOMPARE(Names(editor.lists().Selected), QStringList({"A.D", "C.D"}));
        QCOMPARE(Names(editor.lists().Available), QStringList({"B.D", "D.D"}));
        // Moving keeps the order: ">>" puts everything in method order.
        editor.selectAll();
        // The methods now run from M1 to M4: files that are moved are sorted in, not appended.
        QCOMPARE(Names(editor.lists().Selected), QStringList({"B.D", "A.D", "D.D", "C.D"}));
        QCOMPARE(editor.gridAvailable()->model()->rowCount(), 1); // header and one empty row
    }

    void buttonsAndDoubleClicksMoveRows() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(path("X.svb"));
        Highlight(editor.gridAvailable(), {0, 1});
        editor.selectHighlighted();
        QCOMPARE(editor.lists().Available.size(), std::size_t(0));
        // After the move the selected list is in sample name order, B.D, C.D, A.D, D.D, so row 0
        // is B.D. A double click in column 2 works like the one in column 0 below.
        editor.gridSelected()->doubleClicked(editor.gridSelected()->model()->index(0, 2));
        QCOMPARE(Names(editor.lists().Available), QStringList({"B.D"}));
        editor.deselectAll();
        QCOMPARE(editor.lists().Selected.size(), std::size_t(0));
        // All four are back in sample name order, which puts D.D (Delta) in row 3.
        editor.gridAvailable()->doubleClicked(editor.gridAvailable()->model()->index(3, 0));
        QCOMPARE(Names(editor.lists().Selected), QStringList({"D.D"}));
    }

    void okWritesTheSelectionOneCrLfLineEach() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(folder_);
        editor.nameBox()->setEditText("New.txt"); // an extension is replaced by .svb
        // Sorting by file name makes rows 0, 2 and 3 of the available list A.D, C.D and D.D; by
        // sample name they would be B.D, A.D and D.D. The click goes to the grid that is still
        // empty and sorts the other one too.
        editor.gridSelected()->horizontalHeader()->sectionClicked(0);
        Highlight(editor.gridAvailable(), {0, 2, 3});
        editor.selectHighlighted();
        editor.okButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.batchFile(), path("New.svb"));
        QCOMPARE(ReadAll(path("New.svb")), QByteArray("A.D\r\nC.D\r\nD.D\r\n"));
    }

    void okOnExistingBatchDropsNamesWithoutDataFolder() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(path("X.svb"));
        editor.okButton()->click();
        // The file is rewritten in the order of the list (Bravo, Charlie), not in its former
        // order, and c.d takes the spelling of the folder.
        QCOMPARE(ReadAll(path("X.svb")), QByteArray("C.D\r\nA.D\r\n"));
    }

    void cancelWritesNothing() {
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(path("X.svb"));
        // Changes the lists first, so that there is something to discard; the file must keep its
        // exact bytes, c.d and GONE.D included.
        editor.selectAll();
        editor.reject();
        QCOMPARE(ReadAll(path("X.svb")), QByteArray("A.D\r\nc.d\r\nGONE.D\r\n"));
    }
};

QTEST_MAIN(BatchEditorTest)
#include "BatchEditorTest.moc"
