// SPDX-License-Identifier: MIT
// A value the grid could not write is shown in a message box naming the file and the reason, the
// log keeps the line (and the Log page shows its newest line), and the grid shows what the file
// holds: a read-only PRE_POST.INI, input the INI writer refuses, a value another program changed
// meanwhile (PRE_POST.INI and the comment file), and a menu item that met several such files.
#include "support/MainWindowFixture.h"

#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPage.h"

#include "datafolder/XFIni.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace sorvane;
using namespace sorvane::ui;
using sorvane::test::DemoScratch;
using sorvane::test::WindowUnderTest;

namespace {

// What happens to the file between the first edit, which succeeds, and the second. The test table
// carries it as an int.
enum class Meanwhile { Nothing, ReadOnly, OtherProgram };

// Member order matters: the window is built from the settings path of demo, so demo comes first
// and is destroyed last.
struct Harness {
    DemoScratch demo;
    WindowUnderTest w{demo.settingsFile()};
    DataGrid* grid = nullptr;
    QStringList shown;

    Harness() {
        TfmMain& m = *w.window;
        grid = InstallDataGrid(m);
        // The hook collects the text in place of a modal box, which would block the test. It
        // captures this, so a Harness must stay where it was built.
        m.ShowWriteProblems = [this](const QString& text) { shown << text; };
        m.SetMethPath(demo.method());
        m.OpenPathInTree(demo.batch());
        m.cbEdit->setChecked(true);
        m.show();
    }
    DataGridModel& model() { return *grid->gridModel(); }
    // Rows 0 and 1 are headers. A row below 2 would turn into a huge index in the cast.
    TDataFile* file(int row) { return (*w.window->Data())[static_cast<std::size_t>(row - 2)]; }
    int find(TGridColumnType type) {
        for (int c = 1; c < model().columnCount(); ++c) {
            // The kind of a column is the same in every data row, so row 2 stands for all of them.
            // For a compound column the result lies in the first band that has it.
            const TCellAddress a = model().address(c, 2);
            if (a.Column != nullptr && a.Column->GridColumnType == type) {
                return c;
            }
        }
        return -1;
    }
    // The first grid column of that kind, added to the column set when it shows none.
    int column(TGridColumnType type) {
        if (find(type) < 0) {
            // A review belongs to a compound, so its column goes to the compound columns, and the
            // other kinds go to the sample columns. The grid knows the new column only after
            // Refresh, and column numbers fetched earlier may have shifted by then.
            TColumns& columns = w.window->Columns;
            (type == TGridColumnType::gcReview ? columns.CompoundColumns
                                               : columns.DataSampleColumns)
                .Add(type);
            w.window->Refresh();
        }
        return find(type);
    }
    bool edit(int row, int column, const QString& text) {
        // Goes through setData with the edit role, the way a cell editor hands over its text.
        return model().setData(model().index(row, column), text, Qt::EditRole);
    }
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }
};

// Replaces `from` by `to` in the file as another program would, with a write time of its own.
void RewriteAsAnotherProgram(const std::string& path, const QByteArray& from,
                             const QByteArray& to) {
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // Also proves that the earlier edit reached the disk. When a check fails here, only this
    // helper returns; the calling test runs on but counts as failed.
    QVERIFY2(bytes.contains(from), bytes.constData());
    bytes.replace(from, to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    namespace fs = std::filesystem;
    // Two writes in quick succession can get the same time stamp; five seconds more make the
    // change visible to a comparison of write times.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

} // namespace

class WriteFailuresTest : public QObject {
    Q_OBJECT
  private slots:
    void aValueNotWrittenIsShownAndTheGridShowsTheFile_data();
    void aValueNotWrittenIsShownAndTheGridShowsTheFile();
    void aMenuItemMeetingSeveralReadOnlyFilesShowsOneBox();
    void theLogPageShowsItsNewestLine();
    void settingsThatCannotBeSavedAreShownOnClose();
};

// In each row "first" is written beforehand, typed is the second value, and shows is what the cell
// must hold afterwards: "first" where the file kept it, "theirs" where another program replaced
// it.
void WriteFailuresTest::aValueNotWrittenIsShownAndTheGridShowsTheFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("meanwhile");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("reason");
    const int comment = static_cast<int>(TGridColumnType::gcSampleComment);
    const int review = static_cast<int>(TGridColumnType::gcReview);
    QTest::newRow("read-only PRE_POST.INI") << comment << int(Meanwhile::ReadOnly) << "mine"
                                            << "first"
                                            << "";
    QTest::newRow("line break") << comment << int(Meanwhile::Nothing) << "a\nb"
                                << "first"
                                << "line break";
    QTest::newRow("outside the code page")
        << comment << int(Meanwhile::Nothing) << QString::fromUtf8("\xce\xa9 peak") << "first"
        << "cannot represent";
    QTest::newRow("comment changed by another program")
        << comment << int(Meanwhile::OtherProgram) << "mine"
        << "theirs"
        << "was changed by another program; the grid now shows the file";
    QTest::newRow("review changed by another program")
        << review << int(Meanwhile::OtherProgram) << "mine"
        << "theirs"
        << "was changed by another program; the grid now shows the file";
}

void WriteFailuresTest::aValueNotWrittenIsShownAndTheGridShowsTheFile() {
    QFETCH(int, kind);
    QFETCH(int, meanwhile);
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    QFETCH(QString, reason);
    Harness h;
    const auto type = static_cast<TGridColumnType>(kind);
    const int column = h.column(type);
    QVERIFY(column > 0);
    const int row = 3;
    QVERIFY(h.edit(row, column, "first"));
    QCOMPARE(h.cell(row, column), QString("first"));
    // Messages arrive through the event loop, so a wrong one from the successful edit needs this
    // moment to show up before the list is checked.
    QTest::qWait(20);
    QVERIFY(h.shown.isEmpty());
    TDataFile* f = h.file(row);
    // Reviews and comments live in different files, but both under a Comment key, so the same
    // replacement serves both kinds.
    const std::string path =
        type == TGridColumnType::gcReview ? f->QuantInf->FileName() : f->PrePost->FileName();
    if (meanwhile == int(Meanwhile::ReadOnly)) {
        QFile::setPermissions(QString::fromStdString(path),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (meanwhile == int(Meanwhile::OtherProgram)) {
        RewriteAsAnotherProgram(path, "Comment=first", "Comment=theirs");
    }
    h.edit(row, column, typed);
    // No events run between the edit and this check, so the cell must show the file's value as
    // soon as setData returns. Only the message may come later.
    QCOMPARE(h.cell(row, column), shows);
    QVERIFY(QTest::qWaitFor([&] { return !h.shown.isEmpty(); }, 2000));
    QCOMPARE(h.shown.size(), 1);
    const QString text = h.shown[0];
    QVERIFY2(text.contains(QString::fromStdString(path)), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    if (meanwhile == int(Meanwhile::OtherProgram)) {
        // For a change by another program the whole text is fixed: path, space, reason. The other
        // cases only need to contain the path and the reason.
        QCOMPARE(text, QString::fromStdString(path) + " " + reason);
    }
    // The log keeps the line.
    const std::vector<std::string> lines = h.w.log.Lines();
    // Compares the end of the line, which leaves room for a prefix put there by the log.
    QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return QString::fromStdString(l).endsWith(text);
    }));
}

void WriteFailuresTest::aMenuItemMeetingSeveralReadOnlyFilesShowsOneBox() {
    Harness h;
    TData& data = *h.w.window->Data();
    // Files 1 and 3 are grid rows 3 and 5, so writable and read-only files alternate in the
    // selection and a failure must not stop the rows after it.
    for (int i : {1, 3}) {
        QFile::setPermissions(QString::fromStdString(data[i]->PrePost->FileName()),
                              QFile::ReadOwner | QFile::ReadGroup);
    }
    const int column = h.column(TGridColumnType::gcSampleType);
    QVERIFY(column > 0);
    // Rows 2..5: data files 0..3; two of them read-only.
    QCOMPARE(
        ApplyValueToSelection({column, 2, column, 5}, TGridColumnType::gcSampleType, "Blank", data),
        2);
    QVERIFY(QTest::qWaitFor([&] { return !h.shown.isEmpty(); }, 2000));
    // A second box would come after the first; this wait gives it time to appear before the count
    // is checked.
    QTest::qWait(20);
    QCOMPARE(h.shown.size(), 1);
    // The one box has a line for each file that failed, in row order.
    const QStringList lines = h.shown[0].split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(QString::fromStdString(data[1]->PrePost->FileName())));
    QVERIFY(lines[1].contains(QString::fromStdString(data[3]->PrePost->FileName())));
}

void WriteFailuresTest::theLogPageShowsItsNewestLine() {
    Harness h;
    TfmMain& m = *h.w.window;
    m.pcMain->setCurrentIndex(0);
    for (int i = 0; i < 300; ++i) {
        h.w.log.Write("line " + std::to_string(i));
    }
    m.pcMain->setCurrentWidget(m.mmLog);
    QScrollBar* bar = m.mmLog->verticalScrollBar();
    // Without the first condition a page with nothing to scroll would pass, as 0 equals 0.
    QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); },
                            2000));
    // Scrolled to the top by hand, the page must still jump to the end on the next line, and at
    // once, since no wait follows.
    bar->setValue(0);
    h.w.log.Write("the newest line");
    QCOMPARE(bar->value(), bar->maximum());
}

void WriteFailuresTest::settingsThatCannotBeSavedAreShownOnClose() {
    DemoScratch demo;
    // A folder where the settings file goes: the file cannot replace it.
    QVERIFY(QDir().mkpath(demo.settingsFile() + "/held"));
    WindowUnderTest w(demo.settingsFile());
    QStringList shown;
    w.window->ShowSettingsProblem = [&](const QString& text) { shown << text; };
    w.close();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("The settings were not saved: " + demo.settingsFile()),
             qPrintable(shown[0]));
    const std::vector<std::string> lines = w.log.Lines();
    // The log words the failure differently from the message, so only its own phrase is searched
    // for, anywhere in the line.
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Settings not saved: ") != std::string::npos;
    }));
}

// These tests create real widgets and therefore need the full application object that this main
// sets up.
QTEST_MAIN(WriteFailuresTest)
#include "WriteFailuresTest.moc"
