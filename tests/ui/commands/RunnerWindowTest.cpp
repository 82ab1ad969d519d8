// SPDX-License-Identifier: MIT
// The runner window against the stand-in Data Analysis: its look, the progress text during a
// run, Abort before and during a run, and the "Unable to connect" state.
#include "ui/dialogs/RunnerWindow.h"
#include "chemstation/ProgressFile.h"
#include "commands/StandinHarness.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace sorvane;
using namespace sorvane::ui;
using sorvane::test::StandinHarness;
using sorvane::test::WaitUntil;

namespace {

// A macro of `steps` progress steps "i of steps"; the stand-in waits its delay at each.
std::vector<std::string> StepsMacro(int steps) {
    std::vector<std::string> m;
    AddProgressMacro(m);
    m.push_back("Name SVTemp");
    for (int i = 1; i <= steps; ++i) {
        m.push_back(ProgressLine(i, steps));
    }
    m.push_back("Return");
    return m;
}

// Everything a run needs, built after the harness has set TMP.
struct Rig {
    explicit Rig(const std::string& service) : mgr("sorvane"), window(&main) {
        main.setGeometry(100, 60, 801, 601);
        main.show();
        runner = std::make_unique<TProcessRunner>(mgr, window, service);
        runner->ExecTimeOut = 20000;
        window.Bind(*runner);
    }
    QWidget main;
    TDdeMgr mgr;
    TfmProcess window;
    std::unique_ptr<TProcessRunner> runner;
};

// Runs `action` on the window `ms` after the run starts.
void During(int ms, const std::function<void()>& action) {
    QTimer::singleShot(ms, action);
}

} // namespace

class RunnerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void looksAsTheRunnerWindow();
    void withoutDataAnalysisSaysUnableToConnectUntilAbort();
    void abortBeforeTheFirstTickSendsNothing();
    void showsProgressAndAbortWaitsForTheAcknowledgement();
    void escapeDoesNotCloseTheWindow();
};

void RunnerWindowTest::looksAsTheRunnerWindow() {
    StandinHarness harness;
    Rig rig(harness.Service());
    TfmProcess& w = rig.window;
    QCOMPARE(w.size(), QSize(271, 62));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.MessageLabel()->text(), QString("Waiting for Data Analysis"));
    QVERIFY(w.MessageLabel()->font().bold());
    QCOMPARE(w.MessageLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(w.AbortButton()->text(), QString("Abort"));
    QVERIFY(w.AbortButton()->isFlat());

    // Centred over the main window, divisions truncating; the label shows the command's text
    // and the pad's arrows are off while the window is up.
    QSignalSpy nav(&w, &TfmProcess::navigationEnabledChanged);
    const QRect frame = rig.main.frameGeometry();
    QPoint seen;
    QString text;
    During(50, [&] {
        seen = w.pos();
        text = w.MessageLabel()->text();
        QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
    });
    rig.runner->Macro = StepsMacro(1);
    QCOMPARE(rig.runner->ShowModal("Quantitating"), kModalCancel);
    QCOMPARE(seen, QPoint(frame.left() + (frame.width() - 271) / 2,
                          frame.top() + (frame.height() - 62) / 2));
    QCOMPARE(text, QString("Quantitating"));
    QCOMPARE(nav.count(), 2);
    QCOMPARE(nav.at(0).at(0).toBool(), false);
    QCOMPARE(nav.at(1).at(0).toBool(), true);
}

void RunnerWindowTest::withoutDataAnalysisSaysUnableToConnectUntilAbort() {
    StandinHarness harness; // not started: no Data Analysis window, no service
    Rig rig(harness.Service());
    rig.runner->Macro = StepsMacro(1);
    QElapsedTimer clock;
    qint64 unableAfter = -1;
    bool stillUp = false;
    During(0, [&] {
        clock.start();
        WaitUntil(
            [&] {
                return rig.window.MessageLabel()->text() == "Unable to connect to DataAnalysis";
            },
            3000);
        unableAfter = clock.elapsed();
        // Nobody closes the window but the user.
        QTest::qWait(600);
        stillUp = rig.window.isVisible();
        QTest::mouseClick(rig.window.AbortButton(), Qt::LeftButton);
    });
    QCOMPARE(rig.runner->ShowModal("Loading data file"), kModalCancel);
    QVERIFY2(unableAfter >= 0 && unableAfter < 1000, qPrintable(QString::number(unableAfter)));
    QVERIFY(stillUp);
    QVERIFY(!rig.window.isVisible());
    QVERIFY(!rig.runner->CommandSent());
}

void RunnerWindowTest::abortBeforeTheFirstTickSendsNothing() {
    StandinHarness harness;
    QVERIFY(harness.Start());
    Rig rig(harness.Service());
    rig.runner->Macro = StepsMacro(2);
    During(20, [&] { QTest::mouseClick(rig.window.AbortButton(), Qt::LeftButton); });
    QCOMPARE(rig.runner->ShowModal("QDel"), kModalCancel);
    // Well past the first tick: the hidden window must not hand the command over.
    QTest::qWait(800);
    QVERIFY(!rig.runner->CommandSent());
    QVERIFY(!rig.window.Timer().isActive());
    QVERIFY2(!harness.Log().contains("COMMAND"), qPrintable(harness.Log()));
    QVERIFY(!QFile::exists(QString::fromStdString(rig.runner->MacroFileName)));
}

void RunnerWindowTest::showsProgressAndAbortWaitsForTheAcknowledgement() {
    StandinHarness harness;
    QVERIFY(harness.Start(1200));
    Rig rig(harness.Service());
    const QString progressFile = QString::fromStdString(rig.runner->ProgressFileName);
    // A leftover abort flag of an earlier run must not stop this one.
    WriteProgressAbort(rig.runner->ProgressFileName);

    rig.runner->Macro = StepsMacro(5);
    // The checks run from a polling timer: the execute waits inside the runner's first tick, so
    // only events delivered by that wait's own event processing see the run in progress.
    QString progress;
    bool upAfterAbort = false;
    int flagAfterAbort = 0;
    QElapsedTimer sinceAbort;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!sinceAbort.isValid()) {
            if (rig.window.MessageLabel()->text().endsWith("of 5")) {
                progress = rig.window.MessageLabel()->text();
                QTest::mouseClick(rig.window.AbortButton(), Qt::LeftButton);
                flagAfterAbort = ReadProgressAbort(rig.runner->ProgressFileName);
                sinceAbort.start();
            }
        } else if (sinceAbort.elapsed() >= 100 && !upAfterAbort) {
            upAfterAbort = rig.window.isVisible();
        }
    });
    poll.start(20);
    // The window closes when the stand-in acknowledges: the result is OK, not Cancel.
    QCOMPARE(rig.runner->ShowModal("Integrating"), kModalOk);
    QVERIFY2(progress.endsWith("of 5"), qPrintable(progress));
    QCOMPARE(flagAfterAbort, 1);
    QVERIFY(upAfterAbort);
    QVERIFY(rig.runner->CommandSent());
    const QString log = harness.Log();
    QVERIFY2(log.contains("ABORT"), qPrintable(log));
    QVERIFY2(!log.contains("PROGRESS 5 of 5"), qPrintable(log));
    QVERIFY(QFile::exists(progressFile));

    // The next run starts without the flag and runs to its end.
    rig.runner->Macro = StepsMacro(2);
    QCOMPARE(rig.runner->ShowModal("Integrating"), kModalOk);
    QVERIFY2(harness.Log().contains("PROGRESS 2 of 2"), qPrintable(harness.Log()));
}

void RunnerWindowTest::escapeDoesNotCloseTheWindow() {
    StandinHarness harness;
    Rig rig(harness.Service());
    rig.runner->Macro = StepsMacro(1);
    bool upAfterEscape = false;
    During(400, [&] {
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        upAfterEscape = rig.window.isVisible();
        QTest::mouseClick(rig.window.AbortButton(), Qt::LeftButton);
    });
    QCOMPARE(rig.runner->ShowModal("Loading method"), kModalCancel);
    QVERIFY(upAfterEscape);
}

QTEST_MAIN(RunnerWindowTest)
#include "RunnerWindowTest.moc"
