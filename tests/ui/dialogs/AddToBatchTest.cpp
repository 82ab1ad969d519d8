// SPDX-License-Identifier: MIT
// "Add to batch": the refused names and the names appended to the batch file.
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/DialogFixtures.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/AddToBatchDialog.h"

using namespace sorvane;
using namespace sorvane::ui;
using namespace sorvane::ui::test;

// Drives the dialog without a user: a test sets the text of the name box, clicks OK and then hands
// the dialog to the static addNames(), which adds to the batch file. The fake file dialogs collect
// the messages, so a refusal can be read back as a list. The tests share one temporary folder of
// three runs, while its batch files are put back before each test, so no test depends on what
// another has appended.
class AddToBatchTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

  private slots:
    void initTestCase() {
        folder_ = dir_.path() + "/runs";
        for (const char* name : {"A.D", "B.D", "C.D"}) {
            WriteRun(folder_, name, name, "05 Mar 20  08:00 am");
        }
    }
    // Runs before each test and each data row: Old.svb holds one line again and New.svb is absent,
    // so a New.svb found later was written by the test itself.
    void init() {
        WriteAll(path("Old.svb"), "B.D\r\n");
        QFile::remove(path("New.svb"));
    }

    void refusedNamesShowTheirMessageAndKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("empty") << ""
                               << "Please enter a batch file name"
                               << "";
        QTest::newRow("blank") << "   "
                               << "Please enter a batch file name"
                               << "";
        // The box is trimmed even when the name is refused: " a/b " comes back as "a/b", just as
        // the three blanks above come back as an empty text.
        QTest::newRow("slash") << " a/b "
                               << "Illegal batch name"
                               << "a/b";
        QTest::newRow("colon") << "c:x"
                               << "Illegal batch name"
                               << "c:x";
    }
    void refusedNamesShowTheirMessageAndKeepTheDialogOpen() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, boxAfter);
        FakeFileDialogs dialogs;
        AddToBatchDialog dialog(folder_, dialogs);
        dialog.setResult(QDialog::Rejected);
        dialog.nameBox()->setEditText(typed);
        dialog.okButton()->click();
        // Comparing the whole list also proves that one message came, not two.
        QCOMPARE(dialogs.messages, QStringList{message});
        QCOMPARE(dialog.nameBox()->currentText(), boxAfter);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A dialog that was not accepted adds nothing and gives an empty path, even when
        // addNames() is called on it.
        QVERIFY(AddToBatchDialog::addNames(dialog, {}).isEmpty());
        QVERIFY(!QFile::exists(path("New.svb")));
    }

    void offersTheFolderBatchesAndTrimsTheName() {
        FakeFileDialogs dialogs;
        AddToBatchDialog dialog(folder_, dialogs);
        QCOMPARE(dialog.windowTitle(), QString("Add to batch"));
        QCOMPARE(dialog.nameBox()->itemText(0), QString("Old"));
        dialog.nameBox()->setEditText("  New ");
        dialog.okButton()->click();
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.batchName(), QString("New"));
    }

    // Rule d: a data set without data files (nothing marked or selected) adds every data folder
    // of the folder, each once, after the lines already there.
    void withoutDataFilesEveryDataFolderIsAddedOnce() {
        FakeFileDialogs dialogs;
        AddToBatchDialog dialog(folder_, dialogs);
        dialog.nameBox()->setEditText("Old");
        dialog.okButton()->click();
        QCOMPARE(AddToBatchDialog::addNames(dialog, {}), path("Old.svb"));
        const QList<QByteArray> lines = ReadAll(path("Old.svb")).split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the end after the last CR LF
        QCOMPARE(lines[0], QByteArray("B.D\r"));
        // The order of the two appended folders is left open, so they are sorted first; B.D,
        // already in the file, must not come a second time.
        QStringList rest = {QString(lines[1]), QString(lines[2])};
        rest.sort();
        QCOMPARE(rest, QStringList({"A.D\r", "C.D\r"}));
    }

    void markedDataFilesAreAppended() {
        FakeFileDialogs dialogs;
        AddToBatchDialog dialog(folder_, dialogs);
        dialog.nameBox()->setEditText("New");
        dialog.okButton()->click();
        TAddToBatchNames names;
        // With C.D marked, A.D of the selection stays out, and the absent New.svb is created with
        // the one line.
        names.marked = {"C.D"};
        names.selection = {"A.D"}; // only used when nothing is marked or multi-selected
        QCOMPARE(AddToBatchDialog::addNames(dialog, names), path("New.svb"));
        QCOMPARE(ReadAll(path("New.svb")), QByteArray("C.D\r\n"));
    }
};

QTEST_MAIN(AddToBatchTest)
#include "AddToBatchTest.moc"
