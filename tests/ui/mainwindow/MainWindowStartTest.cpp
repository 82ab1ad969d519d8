// SPDX-License-Identifier: MIT
// Start-up and settings of the main window.
#include "support/MainWindowFixture.h"

#include "ui/navigator/FolderTree.h"
#include "ui/widgets/ConfigurationBox.h"
#include "ui/widgets/WarningColour.h"

#include "model/Data.h"
#include "model/PathRules.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTest>

using sorvane::test::DemoScratch;
using sorvane::test::WindowUnderTest;
using sorvane::ui::TfmMain;

namespace {
// Starts the main window on scratch copies of the demo files, with different settings files and
// arguments, and checks where StartupStep leaves the navigator, the method, the data set and the
// log. One DemoScratch serves the whole class, and init deletes what a former test left in the
// settings folder, so the order of the tests doesn't matter. Stored values come either from
// writeSettings or from closing a first window, whose file a second window then reads. A path in
// the settings moves the navigator, while a data set is opened by the --open option or by a call.
const QString kSection = QString::fromLatin1(TfmMain::kSection);

// Also used when the file doesn't exist yet: init has removed it, and the check on load demands
// success all the same. A failed QVERIFY leaves this helper only, so the calling test runs on,
// though it is marked as failed.
void writeSettings(const QString& file, const QString& dataPath, const QString& methPath) {
    sorvane::ui::SettingsStore store;
    QVERIFY(store.load(file));
    store.setValue(kSection, "Datapath", dataPath);
    store.setValue(kSection, "MethPath", methPath);
    QVERIFY(store.save());
}

// An unreadable file and an empty one both give an empty array, so a comparison with non-empty
// bytes fails for either.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int countLines(const sorvane::TLog& log, const std::string& part) {
    int n = 0;
    for (const std::string& line : log.Lines()) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}
} // namespace

class MainWindowStartTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before the _data functions, which already need the scratch paths for their
    // rows.
    void initTestCase() { demo = std::make_unique<DemoScratch>(); }
    // Runs before every data row too, not just once per test function. Removing a file that isn't
    // there just returns false, which is ignored.
    void init() {
        QFile::remove(demo->settingsFile());
        QFile::remove(demo->path("settings-test/Default.col"));
    }
    void startupMovesTheNavigator_data();
    void startupMovesTheNavigator();
    void openOptionOpensTheEntry_data();
    void openOptionOpensTheEntry();
    void noSettingsFile();
    void damagedSettingsFile();
    void propertiesRoundTripThroughClose();
    void logPageShowsTheLatestLine();

  private:
    std::unique_ptr<DemoScratch> demo;
};

// The stored path points to the root and the argument to the data folder, so the expected
// directory tells which of the two was used. In the batch row the argument is a file, and the
// stored root wins. The last row has no argument and stores a batch file, which must lead to the
// folder that holds it.
void MainWindowStartTest::startupMovesTheNavigator_data() {
    QTest::addColumn<QString>("secondArgument");
    QTest::addColumn<QString>("storedDataPath");
    QTest::addColumn<QString>("expectedDirectory");
    const QString stored = QString::fromStdString(
        sorvane::AllDataPath(QDir::fromNativeSeparators(demo->root()).toStdString()));
    QTest::newRow("existing folder argument wins")
        << demo->data() << stored << QDir::toNativeSeparators(demo->data());
    // The expected directory has no separator at its end, so the argument must be normalised and
    // not just taken over.
    QTest::newRow("argument with trailing separator")
        << demo->data() + "/" << stored << QDir::toNativeSeparators(demo->data());
    QTest::newRow("batch file argument is passed over")
        << demo->batch() << stored << QDir::toNativeSeparators(demo->root());
    QTest::newRow("stored batch path gives its folder")
        << QString() << demo->batch() << QDir::toNativeSeparators(demo->data());
}

void MainWindowStartTest::startupMovesTheNavigator() {
    QFETCH(QString, secondArgument);
    QFETCH(QString, storedDataPath);
    QFETCH(QString, expectedDirectory);
    writeSettings(demo->settingsFile(), storedDataPath, demo->method());
    QStringList args{"MSDA"};
    // An empty column means a start without the argument. The list then holds one element, not a
    // second one that is empty.
    if (!secondArgument.isEmpty()) {
        args << secondArgument;
    }
    WindowUnderTest w(demo->settingsFile(), args);
    w.window->StartupStep();
    QCOMPARE(w.window->Directory->directory(), expectedDirectory);
    // Compared without converting separators: the stored method path comes back as it was written.
    QCOMPARE(w.window->MethPath(), demo->method());
    QVERIFY(w.window->Data() == nullptr); // nothing is loaded until the user opens an entry
    QVERIFY(w.window->DataPath().isEmpty());
}

void MainWindowStartTest::openOptionOpensTheEntry_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("expectedDataPath");
    QTest::addColumn<int>("expectedFiles");
    // The blanks around the entry name belong to the path. Without them the comparison with
    // DataPath would fail.
    const QString all = QDir::toNativeSeparators(demo->data()) + QDir::separator() + " all data ";
    // With -1 the test asks only for a set that isn't empty. The 0 of the missing batch is never
    // compared, because that row returns early.
    QTest::newRow("batch file") << demo->batch() << QDir::toNativeSeparators(demo->batch()) << -1;
    QTest::newRow("folder with data folders") << demo->data() << all << 20;
    QTest::newRow("all-data path") << all << all << 20;
    QTest::newRow("missing batch") << demo->path("data/None.svb") << QString() << 0;
}

void MainWindowStartTest::openOptionOpensTheEntry() {
    QFETCH(QString, open);
    QFETCH(QString, expectedDataPath);
    QFETCH(int, expectedFiles);
    // The settings file is absent here, so method and data path can come only from the options.
    WindowUnderTest w(demo->settingsFile(), {"--open", open, "--method", demo->method()});
    w.window->StartupStep();
    QCOMPARE(w.window->MethPath(), QDir::toNativeSeparators(demo->method()));
    QCOMPARE(w.window->DataPath(), expectedDataPath);
    if (expectedDataPath.isEmpty()) {
        QVERIFY(w.window->Data() == nullptr);
        // The failure must be logged once, neither silently nor repeatedly. The checks after this
        // branch need a data set, hence the return.
        QCOMPARE(countLines(w.log, "Cannot open"), 1);
        return;
    }
    QVERIFY(w.window->Data() != nullptr);
    QVERIFY(w.window->Data()->size() > 0);
    if (expectedFiles > 0) {
        QCOMPARE(int(w.window->Data()->size()), expectedFiles);
    }
    // A batch file and the all-data path both leave the navigator in the folder that holds the
    // data.
    QCOMPARE(w.window->Directory->directory(), QDir::toNativeSeparators(demo->data()));
    QCOMPARE(w.window->LoadDataPath, expectedDataPath);
}

void MainWindowStartTest::noSettingsFile() {
    // Taken before the window exists, so a change of directory during start-up can't slip into the
    // expected value.
    const QString before = QDir::currentPath();
    WindowUnderTest w(demo->settingsFile());
    w.window->StartupStep();
    TfmMain& m = *w.window;
    QCOMPARE(m.Directory->directory(), QDir::toNativeSeparators(before));
    QVERIFY(m.edMethod->text().isEmpty());
    // The instructions are placeholder text, so the field itself stays empty and code that reads
    // it gets no false method path.
    QCOMPARE(m.edMethod->placeholderText(), QString::fromLatin1(TfmMain::kMethodInstructions));
    QVERIFY(m.edMethod->font().italic());
    QCOMPARE(m.ColumnConfiguration->path(),
             QDir::toNativeSeparators(demo->path("settings-test/Default.col")));
    QVERIFY(m.ColumnConfiguration->isWarning()); // Default.col does not exist yet
    // A missing file is the normal first start and isn't reported, unlike the damaged file in the
    // next test.
    QCOMPARE(countLines(w.log, "Settings not read"), 0);

    // With the file in place the box no longer warns.
    QVERIFY(
        QFile::copy(demo->path("settings/Default.col"), demo->path("settings-test/Default.col")));
    // A new window is needed because the check is about start-up; the first one looked when the
    // file was still absent.
    WindowUnderTest again(demo->settingsFile());
    again.window->StartupStep();
    QVERIFY(!again.window->ColumnConfiguration->isWarning());
}

void MainWindowStartTest::damagedSettingsFile() {
    // The text breaks off inside an attribute, so it can't be parsed as XML.
    const QByteArray damaged = "<Sorvane><Section name=\"fmMain.PropSaver\"><Property name=\"Meth";
    {
        // The inner scope closes the file, and so flushes it, before the window reads it.
        QFile f(demo->settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    WindowUnderTest w(demo->settingsFile(), {"MSDA", demo->data()});
    w.window->StartupStep();
    QCOMPARE(countLines(w.log, "Settings not read"), 1);
    // The file names a property before it breaks off, yet nothing of it may be applied: the box
    // keeps its default and the method stays empty.
    QVERIFY(w.window->cbTgt->isChecked()); // defaults
    QVERIFY(w.window->MethPath().isEmpty());
    QCOMPARE(readAll(demo->settingsFile()), damaged); // untouched while the window runs
    // Closing is the step that writes the settings, so it has to come before the file is read
    // again.
    w.close();
    sorvane::ui::SettingsStore reread;
    QVERIFY(reread.load(demo->settingsFile())); // a normal close writes a sound file
    // The stored path is the folder given as argument, which shows that the navigator's place is
    // saved even when no data set was opened.
    QCOMPARE(reread.value(kSection, "Datapath"), QDir::toNativeSeparators(demo->data()));
}

void MainWindowStartTest::propertiesRoundTripThroughClose() {
    // A set of its own: the copy below adds a method to its data folder.
    DemoScratch own;
    // Hides the member of the same name, so every path below belongs to this test's own set.
    const DemoScratch* demo = &own;
    QVERIFY(QFile::copy(demo->path("settings/Default.col"), demo->path("other.col")));
    const QString colFile = QDir::toNativeSeparators(demo->path("other.col"));
    {
        // The scope ends the first window before the second one starts on the same settings file.
        WindowUnderTest w(demo->settingsFile());
        TfmMain& m = *w.window;
        m.show();
        // The splitter has its real width only once the window is laid out, and the sizes below
        // are computed from it.
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.StartupStep();
        sorvane::test::ScriptedCopyDialogs dialogs;
        dialogs.folders = {demo->method()};
        m.SetCopyMethodDialogs(&dialogs);
        m.Directory->setDirectory(demo->data());
        m.CopyMethod(); // remembers the method's parent, sets the copied method
        // The batch is opened after the copy because choosing a method drops the open data set. In
        // the other order there would be no open batch to remember at exit.
        m.OpenPathInTree(demo->batch());
        QVERIFY(m.Data() != nullptr);
        // This box is checked by default, so finding it unchecked later proves that the value was
        // stored and read.
        m.cbTgt->setChecked(false);
        m.cbQ1->setChecked(true);
        m.cbQ2->setChecked(true);
        m.cbQ3->setChecked(true);
        m.cbQeditWindow->setChecked(false);
        m.ChromSize->setValue(5);
        // The two sizes add up to the width, for example 211 and 789 of 1000, which leaves
        // QSplitter little to redistribute.
        m.splitter->setSizes({211, m.splitter->width() - 211});
        // Emitting the signal stands for the user's choice in the box, without opening a file
        // dialog.
        emit m.ColumnConfiguration->fileChosen(colFile);
        w.close();
    }
    WindowUnderTest w(demo->settingsFile());
    TfmMain& m = *w.window;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.StartupStep();
    QVERIFY(!m.cbTgt->isChecked());
    QVERIFY(m.cbQ1->isChecked() && m.cbQ2->isChecked() && m.cbQ3->isChecked());
    QVERIFY(!m.cbQeditWindow->isChecked());
    QCOMPARE(m.ChromSize->value(), 5);
    QCOMPARE(m.splitter->sizes().value(0), 211);
    // The remembered folder is the parent of the method that was chosen, not the method and not
    // the destination.
    QCOMPARE(m.CopyMethodFolder(), QDir::toNativeSeparators(demo->root()));
    QCOMPARE(m.ColumnConfiguration->path(), colFile);
    QVERIFY(!m.ColumnConfiguration->isWarning());
    // The batch path is kept in full, while the navigator opens on its folder. The data set itself
    // isn't loaded again, as the last check shows.
    QCOMPARE(m.LastExitDataPath, QDir::toNativeSeparators(demo->batch()));
    QCOMPARE(m.Directory->directory(), QDir::toNativeSeparators(demo->data()));
    // The method is the copy in the data folder, not the one that was picked as the source.
    QCOMPARE(m.MethPath(), QDir::toNativeSeparators(demo->path("data/VOCPAH.M")));
    QVERIFY(m.Data() == nullptr);
}

void MainWindowStartTest::logPageShowsTheLatestLine() {
    WindowUnderTest w(demo->settingsFile());
    TfmMain& m = *w.window;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    // The page is brought to the front before the writing, so the text is laid out and the scroll
    // bar has a range.
    m.pcMain->setCurrentWidget(m.mmLog);
    for (int i = 0; i < 300; ++i) {
        w.log.Write("line " + std::to_string(i));
    }
    QVERIFY(m.mmLog->toPlainText().endsWith("line 299"));
    QCOMPARE(m.mmLog->verticalScrollBar()->value(), m.mmLog->verticalScrollBar()->maximum());
    // Without this the check above could pass with both values at 0, when the text fits the page
    // and nothing scrolls.
    QVERIFY(m.mmLog->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(MainWindowStartTest)
#include "MainWindowStartTest.moc"
