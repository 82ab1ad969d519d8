// SPDX-License-Identifier: MIT
// Opening and refreshing a data set of many data folders: the progress dialog counts the folders,
// and a cancel (Escape) keeps the data set that was shown.
#include "support/MainWindowFixture.h"

#include "ui/mainwindow/RefreshProgress.h"

#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

using sorvane::test::DemoScratch;
using sorvane::test::WindowUnderTest;
using sorvane::ui::TfmMain;

namespace {

// Opens and refreshes 60 data folders in the main window and checks the progress dialog, both when
// the reading runs to its end and when it is cancelled. The folders are filled with hard links to
// the demo's files, so a large set costs little space. A watcher with a zero-interval timer gets
// its turn whenever the window processes events during the reading; it records the labels and can
// press Escape. After a cancel the tests compare the data set, its files and the signals with the
// state before.
QString allData(const QString& folder) {
    return QString::fromStdString(sorvane::AllDataPath(folder.toStdString()));
}

// `copies` data folders in `folder`: hard links to the files of the demo's data folders.
void FillWithCopies(const QString& demoData, const QString& folder, int copies) {
    namespace fs = std::filesystem;
    // At least one .D folder must be found, since the number of originals is the divisor below.
    std::vector<fs::path> originals;
    for (const auto& e : fs::directory_iterator(demoData.toStdString())) {
        if (e.path().extension() == ".D") {
            originals.push_back(e.path());
        }
    }
    // A directory iterator gives no fixed order. Sorting makes copy number i come from the same
    // original in every run.
    std::sort(originals.begin(), originals.end());
    for (int i = 0; i < copies; ++i) {
        // Goes round the originals: with 20 of them, copies 0, 20 and 40 come from the first one.
        // The number in the name keeps these copies apart.
        const fs::path& source = originals[static_cast<std::size_t>(i) % originals.size()];
        const fs::path copy = fs::path(folder.toStdString()) /
                              (source.stem().string() + "_" + std::to_string(i) + ".D");
        fs::create_directories(copy);
        for (const auto& f : fs::directory_iterator(source)) {
            // Hard links need both folders on one volume. They share the content, so writing into
            // a copy in place would change the demo's file too.
            fs::create_hard_link(f.path(), copy / f.path().filename());
        }
    }
}

// Gives the data folder `target` the results file of `source` on disk: a new file, not one
// written through the hard links the copies share with the demo's folders.
void ReplaceResults(const QString& target, const QString& source) {
    QFile in(source + QStringLiteral("/VOCPAH.res"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString file = target + QStringLiteral("/VOCPAH.res");
    QFile out(file + QStringLiteral(".new"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(in.readAll());
    out.close();
    std::filesystem::rename((file + QStringLiteral(".new")).toStdString(), file.toStdString());
}

// Watches for the progress dialog while the window reads: records every label it shows and,
// when told, presses Escape on it at its first showing.
class DialogWatcher {
  public:
    explicit DialogWatcher(bool escape) : escape_(escape) {
        // The timer is a member, so the connection ends with the watcher and the captured pointer
        // can't outlive it.
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(0);
    }
    QStringList labels;
    bool escaped = false;

  private:
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            // Other top-level windows, hidden dialogs and progress dialogs of another name are
            // passed over.
            if (dialog == nullptr || !dialog->isVisible() ||
                dialog->objectName() != QLatin1String("RefreshProgress")) {
                continue;
            }
            QVERIFY(dialog->isModal());
            const QString text = dialog->findChild<QLabel*>()->text();
            // The timer fires many times during one folder, so a text is recorded only when it
            // differs from the last one.
            if (labels.isEmpty() || labels.back() != text) {
                labels << text;
            }
            if (escape_ && !escaped) {
                // Set before the key is sent, so that a further call of look() during the key
                // event would not press Escape again.
                escaped = true;
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        }
    }
    bool escape_;
    QTimer timer_;
};

} // namespace

class RefreshProgressTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        demo = std::make_unique<DemoScratch>();
        many = demo->path(QStringLiteral("many"));
        QDir().mkpath(many);
        // Three times the 20 folders of the demo's own set, which stays below the size that brings
        // up the dialog.
        FillWithCopies(demo->data(), many, 60);
        w = std::make_unique<WindowUnderTest>(demo->settingsFile());
        w->window->StartupStep();
        // Set here once for all tests, before anything is opened, because setting a method drops
        // the data set.
        w->window->SetMethPath(demo->method());
    }
    void cleanup() {
        w.reset();
        demo.reset();
    }

    void labelCountsTheFolders() {
        // The first argument is the number of folders done, and the label names the one in work: 0
        // done gives folder 1. With all 60 done it stays at 60 and doesn't run on to 61.
        QCOMPARE(sorvane::ui::RefreshProgress::Label(0, 60),
                 QStringLiteral("Refreshing data folder 1 of 60"));
        QCOMPARE(sorvane::ui::RefreshProgress::Label(60, 60),
                 QStringLiteral("Refreshing data folder 60 of 60"));
    }

    void aSmallSetShowsNoProgress() {
        DialogWatcher watcher(false);
        w->window->OpenPathInTree(allData(demo->data()));
        QVERIFY(w->window->Data() != nullptr);
        // The watcher was running during the whole opening, so an empty list means that no dialog
        // was seen.
        QVERIFY(watcher.labels.isEmpty());
    }

    void openingManyFoldersShowsTheProgress() {
        DialogWatcher watcher(false);
        w->window->OpenPathInTree(allData(many));
        QVERIFY(w->window->Data() != nullptr);
        QCOMPARE(w->window->Data()->size(), std::size_t{60});
        QVERIFY(!watcher.labels.isEmpty());
        QCOMPARE(watcher.labels.front(), QStringLiteral("Refreshing data folder 1 of 60"));
        // The state of refreshing must end with the reading, or the window would still count as
        // busy.
        QVERIFY(!w->window->Refreshing());
    }

    void aCancelledOpenKeepsTheSetShown() {
        TfmMain& m = *w->window;
        m.OpenPathInTree(allData(demo->data()));
        // The pointer is kept to show later that the very same object is still in place, not an
        // equal set read again.
        const sorvane::TData* shown = m.Data();
        QVERIFY(shown != nullptr);
        const std::size_t files = shown->size();
        const auto names = m.Columns.CompoundNames;
        // Created after the first opening, so both counts must stay at 0: a cancelled open
        // announces no change.
        QSignalSpy dropped(&m, &TfmMain::dataAboutToChange);
        QSignalSpy updated(&m, &TfmMain::dataUpdated);

        DialogWatcher watcher(true);
        m.OpenPathInTree(allData(many));
        QVERIFY(watcher.escaped);
        QCOMPARE(m.Data(), shown);
        QCOMPARE(m.Data()->size(), files);
        QCOMPARE(m.DataPath(), allData(demo->data()));
        QCOMPARE(m.Columns.CompoundNames, names);
        QCOMPARE(dropped.size(), 0);
        QCOMPARE(updated.size(), 0);
        // Each file points back to its set. After the cancel these pointers must lead to the set
        // shown, not to the one that was given up.
        for (const sorvane::TDataFile* f : *m.Data()) {
            QCOMPARE(f->Data, m.Data());
        }
        // The window goes on as before: the set refreshes, another open works.
        m.ActionRefresh->trigger();
        QCOMPARE(m.Data()->size(), files);
        // The first watcher is still alive here, but it has used its single Escape, so this
        // opening runs to its end.
        DialogWatcher again(false);
        m.OpenPathInTree(allData(many));
        QCOMPARE(m.Data()->size(), std::size_t{60});
    }

    // A cancelled open reads data folders the shown set holds too: the shown set's QC flags are
    // those of its files as they now are.
    void aCancelledOpenOfSharedFoldersChecksTheQcFlagsAgain() {
        TfmMain& m = *w->window;
        m.OpenPathInTree(allData(many));
        QVERIFY(m.Data() != nullptr);
        const QStringList before = sorvane::test::QcFlagLines(m.QcFlags);
        QCOMPARE(before, sorvane::test::QcFlagLinesCheckedNow(m));
        // The folder a set of them all reads first gets results with a qualifier out of range
        // (MW-04's Benzene), or, when it has them, results without.
        const std::vector<std::string> names = sorvane::ListDataFolderNames(many.toStdString());
        QVERIFY(!names.empty());
        const QString first = QString::fromStdString(names.front());
        ReplaceResults(many + QLatin1Char('/') + first,
                       demo->data() + (first.startsWith(QLatin1String("011_MW-04"))
                                           ? QStringLiteral("/008_MW-01.D")
                                           : QStringLiteral("/011_MW-04.D")));
        QFile batch(many + QStringLiteral("/Every.svb"));
        QVERIFY(batch.open(QIODevice::WriteOnly));
        for (const std::string& name : names) {
            batch.write(QByteArray::fromStdString(name) + "\r\n");
        }
        batch.close();
        DialogWatcher watcher(true);
        m.OpenPathInTree(batch.fileName());
        QVERIFY(watcher.escaped);
        QCOMPARE(m.DataPath(), allData(many));
        const QStringList after = sorvane::test::QcFlagLinesCheckedNow(m);
        QVERIFY(after != before);
        QCOMPARE(sorvane::test::QcFlagLines(m.QcFlags), after);
    }

    void aCancelledRefreshKeepsTheSet() {
        TfmMain& m = *w->window;
        m.OpenPathInTree(allData(many));
        const sorvane::TData* shown = m.Data();
        QSignalSpy refreshed(&m, &TfmMain::dataRefreshed);
        DialogWatcher watcher(true);
        m.ActionRefresh->trigger();
        QVERIFY(watcher.escaped);
        QCOMPARE(m.Data(), shown);
        QCOMPARE(m.Data()->size(), std::size_t{60});
        // The signal comes even after a cancel, so its receivers can't take it as proof of new
        // data.
        QCOMPARE(refreshed.size(), 1);
        const auto lines = w->log.Lines();
        // Looks at the last five lines at most; a log of three lines is searched from its start.
        // Both words have to be in the same line.
        QVERIFY(std::any_of(lines.end() - std::min<std::ptrdiff_t>(5, lines.size()), lines.end(),
                            [](const std::string& l) {
                                return l.find("Refresh of") != std::string::npos &&
                                       l.find("cancelled") != std::string::npos;
                            }));
    }

  private:
    std::unique_ptr<DemoScratch> demo;
    std::unique_ptr<WindowUnderTest> w;
    QString many;
};

QTEST_MAIN(RefreshProgressTest)
#include "RefreshProgressTest.moc"
