// SPDX-License-Identifier: MIT
// The window's states, the warnings of a refresh, "Copy method from ..." and F2.
#include "support/MainWindowFixture.h"

#include "ui/navigator/FolderTree.h"
#include "ui/widgets/WarningColour.h"

#include "chemstation/ConsoleProcessHost.h"
#include "chemstation/ProcessRunner.h"
#include "model/Data.h"
#include "model/PathRules.h"
#include "standin/StandinInterpreter.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using sorvane::test::DemoScratch;
using sorvane::test::FolderContents;
using sorvane::test::ScriptedCopyDialogs;
using sorvane::test::WindowUnderTest;
using sorvane::ui::ShowsWarning;
using sorvane::ui::TfmMain;

namespace {
// Takes a started main window through the states that a method and a data set put it in, by direct
// calls, scripted dialog answers, keys and mouse clicks. Each test gets a fresh DemoScratch and
// window from init, so it may change or delete demo files freely. A method is set before data is
// opened, because setting one drops the open set. Paths of all-data entries are built from their
// folder by a helper, and another helper quantitates the files of an open set so that a refresh
// has new results to find. Signal spies count what the window announces.
QString allData(const QString& folder) {
    return QString::fromStdString(sorvane::AllDataPath(folder.toStdString()));
}

// Plays Data Analysis: "Quant only" of every data file of the set with the method, run by the
// stand-in's interpreter on the macro the runner builds.
void quantitateEveryFile(sorvane::TData& data, const QString& method) {
    // The runner takes the host in its constructor, so the host can be bound to the runner only
    // afterwards.
    sorvane::TConsoleProcessHost host;
    sorvane::TDdeMgr mgr("sorvane");
    sorvane::TProcessRunner runner(mgr, host);
    host.Bind(runner);
    // The macro is needed as text here: it is read back from the runner and executed by the
    // interpreter below.
    runner.DryRun = true;
    runner.DataSet = &data;
    runner.MethPath = method.toStdString();
    for (sorvane::TDataFile* df : data) {
        // The list gets the pointers of the open set, so the set must stay alive until the run is
        // over.
        runner.DataFileList.Add(df);
    }
    QVERIFY(runner.QTData());
    std::string text;
    for (const std::string& line : runner.Macro) {
        // Every line ends with CR LF, the last one included.
        text += line + "\r\n";
    }
    sorvane::standin::StandinInterpreter standin({});
    const auto run = standin.RunMacroText(text);
    // The interpreter reports a failed macro as text, and passing that text on makes it the
    // failure message of the test.
    QVERIFY2(run.macroError.empty(), run.macroError.c_str());
}
} // namespace

class MainWindowStatesTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        demo = std::make_unique<DemoScratch>();
        w = std::make_unique<WindowUnderTest>(demo->settingsFile());
        w->window->StartupStep();
    }
    // The window goes first, while the files it works on still exist.
    void cleanup() {
        w.reset();
        demo.reset();
    }
    void choosingAMethodEmptiesTheGrids();
    void allDataOfADeletedMethodGivesEmptyGrids();
    void quantitationClearsTheWarningsOnRefresh();
    void copyMethodRefusesAFolderWithoutDataFolders();
    void copyMethodOverwriteCancelledLeavesBothFolders();
    void copyMethodOverwriteConfirmedReplaces();
    void copyMethodOfTheDestinationItselfCopiesNothing();
    void copyMethodAsksAgainForANonMethod();
    void copyMethodWarningFollowsTheFolder();
    void f2SwitchesEditOnOnly();
    void treeClicksWalkAndOpen();

  private:
    std::unique_ptr<DemoScratch> demo;
    std::unique_ptr<WindowUnderTest> w;
};

void MainWindowStatesTest::choosingAMethodEmptiesTheGrids() {
    TfmMain& m = *w->window;
    m.SetMethPath(demo->method());
    m.OpenPathInTree(demo->batch());
    QVERIFY(m.Data() != nullptr);
    // Makes sure the field is filled, so that finding it empty later means something.
    QVERIFY(!m.edCalibrated->text().isEmpty());
    // The spies are created after the opening, so they count only what the second SetMethPath
    // sends.
    QSignalSpy dropped(&m, &TfmMain::dataAboutToChange);
    QSignalSpy updated(&m, &TfmMain::dataUpdated);
    // The path is the one already set. Choosing the same method again must still drop the data set
    // and not count as no change.
    m.SetMethPath(demo->method());
    QVERIFY(m.Data() == nullptr);
    QVERIFY(m.DataPath().isEmpty());
    QVERIFY(m.edCalibrated->text().isEmpty());
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(m.edMethod->text(), demo->method());
    // Italics belong to the instructions shown while there is no method; a real path is upright.
    QVERIFY(!m.edMethod->font().italic());
}

void MainWindowStatesTest::allDataOfADeletedMethodGivesEmptyGrids() {
    TfmMain& m = *w->window;
    const QString copy = demo->path("Copy.M");
    QDir().mkpath(copy);
    QVERIFY(QFile::copy(demo->path("VOCPAH.M/qdb.mth"), copy + "/qdb.mth"));
    // The method is set while its folder exists and the folder is deleted afterwards, so the
    // window holds the path of a method that is gone.
    m.SetMethPath(copy);
    QVERIFY(QDir(copy).removeRecursively());
    m.OpenPathInTree(allData(demo->data()));
    // The path is kept though there is no data set. This differs from the state after choosing a
    // method, where both are empty.
    QCOMPARE(m.DataPath(), allData(demo->data()));
    QVERIFY(m.Data() == nullptr);
    // Refresh keeps the state.
    m.ActionRefresh->trigger();
    QVERIFY(m.Data() == nullptr);
}

void MainWindowStatesTest::quantitationClearsTheWarningsOnRefresh() {
    TfmMain& m = *w->window;
    m.SetMethPath(demo->method());
    m.OpenPathInTree(allData(demo->data()));
    QVERIFY(m.Data() != nullptr);
    // The demo day holds runs quantitated with an older calibration.
    QVERIFY(ShowsWarning(m.edCalibrated));
    QVERIFY(ShowsWarning(m.pnQuantOnly));
    QCOMPARE(m.edCalibrated->toolTip(), QString::fromLatin1(TfmMain::kCalibrationWarning));
    // This bypasses the window's own actions, so the warnings are still there until the refresh
    // reads the new results.
    quantitateEveryFile(*m.Data(), demo->method());
    QSignalSpy refreshed(&m, &TfmMain::dataRefreshed);
    m.ActionRefresh->trigger();
    // Read straight after the trigger: the refresh is complete when the call returns.
    QCOMPARE(refreshed.size(), 1);
    QVERIFY(!ShowsWarning(m.edCalibrated));
    QVERIFY(!ShowsWarning(m.pnQuantOnly));
    QVERIFY(!ShowsWarning(m.pnIntQuant)); // every file has its results now
    // The tool tip explains the warning, so it has to go together with the colour.
    QVERIFY(m.edCalibrated->toolTip().isEmpty());
}

void MainWindowStatesTest::copyMethodRefusesAFolderWithoutDataFolders() {
    TfmMain& m = *w->window;
    ScriptedCopyDialogs dialogs;
    dialogs.folders = {demo->method()};
    m.SetCopyMethodDialogs(&dialogs);
    m.Directory->setDirectory(demo->root()); // holds VOCPAH.M and data, no data folder
    m.CopyMethod();
    // The whole list is compared, so this is the single message shown.
    QCOMPARE(dialogs.shown, QStringList{"First select a destination folder containing data files"});
    QCOMPARE(dialogs.folders.size(), std::size_t(1)); // the folder dialog never opened
}

void MainWindowStatesTest::copyMethodOverwriteCancelledLeavesBothFolders() {
    TfmMain& m = *w->window;
    const QString existing = demo->path("data/VOCPAH.M");
    // The existing method differs from the source in its content, so an overwrite despite the
    // cancel would show up in the comparison.
    QDir().mkpath(existing);
    {
        QFile f(existing + "/qdb.mth");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older method");
    }
    // Both folders are recorded before the copy: a cancel must leave the source as complete as the
    // target.
    const auto sourceBefore = FolderContents(demo->method());
    const auto targetBefore = FolderContents(existing);
    ScriptedCopyDialogs dialogs;
    dialogs.folders = {demo->method()};
    dialogs.confirmations = {false};
    m.SetCopyMethodDialogs(&dialogs);
    m.Directory->setDirectory(demo->batch()); // a batch entry stands for its folder
    const QString methodBefore = m.MethPath();
    m.CopyMethod();
    QVERIFY(dialogs.shown.contains("Method exists. Overwrite?"));
    // The first text shown announces the copy; the question about overwriting comes after it.
    QVERIFY(dialogs.shown.first().startsWith("Copy selected method to data folder\n"));
    QCOMPARE(FolderContents(demo->method()), sourceBefore);
    QCOMPARE(FolderContents(existing), targetBefore);
    QCOMPARE(m.MethPath(), methodBefore);
    // No file or folder with such a name may stay behind in the data folder, even after a cancel.
    QCOMPARE(QDir(demo->data()).entryList({"*.~sv*"}, QDir::AllEntries).size(), 0);
}

void MainWindowStatesTest::copyMethodOverwriteConfirmedReplaces() {
    TfmMain& m = *w->window;
    const QString existing = demo->path("data/VOCPAH.M");
    // Creates the method folder together with a subfolder that the source doesn't have. It must be
    // gone afterwards, which tells a replacement from a merge of the two folders.
    QDir().mkpath(existing + "/old");
    ScriptedCopyDialogs dialogs;
    dialogs.folders = {demo->method()};
    dialogs.confirmations = {true};
    m.SetCopyMethodDialogs(&dialogs);
    m.Directory->setDirectory(demo->data());
    m.CopyMethod();
    QCOMPARE(FolderContents(existing), FolderContents(demo->method()));
    QVERIFY(!QFileInfo::exists(existing + "/old"));
    QCOMPARE(m.MethPath(), QDir::toNativeSeparators(existing));
    // The tree follows the copy: the new method is selected as well as set.
    QCOMPARE(m.Directory->selectedPath(), QDir::toNativeSeparators(existing));
    QCOMPARE(QDir(demo->data()).entryList({"*.~sv*"}, QDir::AllEntries).size(), 0);
    QVERIFY(!ShowsWarning(m.pnCopyMethod)); // the folder has its method now
}

void MainWindowStatesTest::copyMethodOfTheDestinationItselfCopiesNothing() {
    TfmMain& m = *w->window;
    const QString existing = demo->path("data/VOCPAH.M");
    QDir().mkpath(existing);
    QVERIFY(QFile::copy(demo->path("VOCPAH.M/qdb.mth"), existing + "/qdb.mth"));
    const auto before = FolderContents(existing);
    ScriptedCopyDialogs dialogs;
    // The chosen method already lies in the destination. No confirmation is scripted, since no
    // question may come up: overwriting would mean replacing a folder by itself.
    dialogs.folders = {existing};
    m.SetCopyMethodDialogs(&dialogs);
    m.Directory->setDirectory(demo->data());
    m.CopyMethod();
    QVERIFY(!dialogs.shown.contains("Method exists. Overwrite?"));
    QCOMPARE(FolderContents(existing), before);
    // Nothing is copied, yet the method is still set and selected as after a real copy.
    QCOMPARE(m.MethPath(), QDir::toNativeSeparators(existing));
    QCOMPARE(m.Directory->selectedPath(), QDir::toNativeSeparators(existing));
}

void MainWindowStatesTest::copyMethodAsksAgainForANonMethod() {
    TfmMain& m = *w->window;
    ScriptedCopyDialogs dialogs;
    // The first answer is a folder that isn't a method, so the dialog is asked for again. The
    // message is counted once, which shows that the second answer ended the asking.
    dialogs.folders = {demo->path("settings"), QString()};
    m.SetCopyMethodDialogs(&dialogs);
    m.Directory->setDirectory(demo->data());
    m.CopyMethod();
    QVERIFY(dialogs.shown.contains("Please select a method"));
    QCOMPARE(dialogs.shown.count("Please select a method"), 1);
    // The parent of the rejected folder is remembered too, so a wrong choice still moves the
    // starting point.
    QCOMPARE(m.CopyMethodFolder(), QDir::toNativeSeparators(demo->root()));
    QVERIFY(!QFileInfo::exists(demo->path("data/settings")));
}

void MainWindowStatesTest::copyMethodWarningFollowsTheFolder() {
    TfmMain& m = *w->window;
    m.Directory->setDirectory(demo->data()); // data folders, no method
    m.UpdateCopyMethodWarning();
    QVERIFY(ShowsWarning(m.pnCopyMethod));
    // The same window changes from one state to the other, so this also shows that a warning once
    // set is taken back.
    m.Directory->setDirectory(demo->root()); // no data folders
    m.UpdateCopyMethodWarning();
    QVERIFY(!ShowsWarning(m.pnCopyMethod));
}

void MainWindowStatesTest::f2SwitchesEditOnOnly() {
    TfmMain& m = *w->window;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(!m.cbEdit->isChecked());
    QTest::keyClick(m.Directory, Qt::Key_F2);
    QVERIFY(m.cbEdit->isChecked());
    // The second press finds the box checked and leaves it so. A toggle would pass the first check
    // and fail here.
    QTest::keyClick(m.Directory, Qt::Key_F2);
    QVERIFY(m.cbEdit->isChecked());
}

void MainWindowStatesTest::treeClicksWalkAndOpen() {
    TfmMain& m = *w->window;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    sorvane::ui::FolderTree& tree = *m.Directory;
    QVERIFY(tree.setDirectory(demo->root()));
    const auto rectOf = [&](const char* text) {
        // The row is looked up at each use because walking to another folder rebuilds the list. It
        // relies on the listing and the tree items having the same order.
        const int row = tree.listing().FindText(text);
        return tree.visualItemRect(tree.item(row));
    };
    // A double click on a method makes it the method and loads no data.
    // (A double click begins with a press, which the test sends itself.)
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rectOf("VOCPAH.M").center());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rectOf("VOCPAH.M").center());
    // The effect of a click may come after the call has returned, so the check is repeated while
    // events are processed, until it holds or times out.
    QTRY_COMPARE(m.MethPath(), QDir::toNativeSeparators(demo->method()));
    QCOMPARE(tree.directory(), QDir::toNativeSeparators(demo->root())); // no walk into a method
    // One click walks into a plain folder.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rectOf("data").center());
    QTRY_COMPARE(tree.directory(), QDir::toNativeSeparators(demo->data()));
    QVERIFY(ShowsWarning(m.pnCopyMethod));
    // Enter on the all-data entry opens the data set.
    tree.setCurrentRow(tree.listing().FindText(" all data "));
    QTest::keyClick(tree.viewport(), Qt::Key_Return);
    // Opening by key is complete when the call returns, so no waiting is needed here.
    QVERIFY(m.Data() != nullptr);
    QCOMPARE(m.DataPath(), allData(QDir::toNativeSeparators(demo->data())));
    QCOMPARE(m.LoadDataPath, m.DataPath());
    // A click on the ancestor walks back up and leaves the data set alone.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.item(tree.listing().CurrentIndex() - 1)).center());
    // The click went to the row right above the current folder, which is its parent: from data
    // this leads to the root.
    QTRY_COMPARE(tree.directory(), QDir::toNativeSeparators(demo->root()));
    QVERIFY(m.Data() != nullptr);
}

QTEST_MAIN(MainWindowStatesTest)
#include "MainWindowStatesTest.moc"
