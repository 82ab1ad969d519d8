// SPDX-License-Identifier: MIT
// A ChemStation command that did not run as asked is never passed off as done: a command that
// was not sent is told (runner text or message box) and logged, and nothing is read again; an
// aborted run logs how far it got and the files it changed; a run Data Analysis did not
// acknowledge says so in a message box listing the changed files.
#include "commands/CommandsRig.h"

#include <filesystem>

namespace {

enum class NotSent { NoDataAnalysis, ProgressFileHeld, AbortBeforeSending };

// Watches the runner's window while a command runs and acts on what it shows.
struct RunnerWatch {
    explicit RunnerWatch(TfmProcess& window) : w(window) {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (w.isVisible()) {
                shown = true;
                texts << w.MessageLabel()->text();
                if (onText) {
                    onText(w.MessageLabel()->text());
                }
            }
        });
        poll.start(10);
    }
    TfmProcess& w;
    QTimer poll;
    bool shown = false;
    QStringList texts;
    std::function<void(const QString&)> onText;
    void Abort() { QTest::mouseClick(w.AbortButton(), Qt::LeftButton); }
};

std::vector<std::uint64_t> ResultLoads(const TData& data) {
    std::vector<std::uint64_t> loads;
    for (const TDataFile* f : data) {
        loads.push_back(f->QuantRes->LoadCount());
    }
    return loads;
}

QString LogText(TLog& log) {
    QStringList lines;
    for (const std::string& l : log.Lines()) {
        lines << QString::fromStdString(l);
    }
    return lines.join('\n');
}

} // namespace

class RunFailuresTest : public QObject {
    Q_OBJECT

  private slots:
    void notSentIsToldAndNothingIsReadAgain_data();
    void notSentIsToldAndNothingIsReadAgain();
    void anAbortedRunLogsHowFarItGotAndWhatChanged();
    void anUnacknowledgedRunListsTheChangedFiles();
};

void RunFailuresTest::notSentIsToldAndNothingIsReadAgain_data() {
    QTest::addColumn<NotSent>("how");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("messageBox");
    QTest::newRow("no Data Analysis")
        << NotSent::NoDataAnalysis << QString("Unable to connect to DataAnalysis") << false;
    QTest::newRow("progress file held")
        << NotSent::ProgressFileHeld
        << QString("The progress file cannot be deleted, the command is not run") << true;
    QTest::newRow("Abort before sending")
        << NotSent::AbortBeforeSending << QString("Abort was pressed before the command was sent")
        << false;
}

void RunFailuresTest::notSentIsToldAndNothingIsReadAgain() {
    QFETCH(NotSent, how);
    QFETCH(QString, reason);
    QFETCH(bool, messageBox);
    Rig rig(how != NotSent::NoDataAnalysis);
    QVERIFY(rig.started || how == NotSent::NoDataAnalysis);
    rig.OpenAllData();
    if (how == NotSent::ProgressFileHeld) {
        std::filesystem::create_directories(rig.commands->Runner().ProgressFileName + "/held");
    }
    rig.commands->Grid().SetSelection({1, 2, 1, 5});
    const std::vector<std::uint64_t> loads = ResultLoads(rig.Data());
    int refreshes = 0;
    connect(rig.main.get(), &TfmMain::dataRefreshed, [&] { ++refreshes; });
    RunnerWatch watch(rig.commands->RunnerWindow());
    watch.onText = [&](const QString& text) {
        // The analyst reads the runner's text and presses Abort; before sending, at once.
        if (how == NotSent::AbortBeforeSending || text == reason) {
            watch.onText = nullptr;
            watch.Abort();
        }
    };
    rig.main->btQuantOnly->click();

    const QString line = "Quantitate by DataAnalysis: " + reason;
    QVERIFY2(LogText(rig.log).contains(line), qPrintable(LogText(rig.log)));
    QVERIFY2(LogText(rig.log).contains("; the command was not sent"), qPrintable(LogText(rig.log)));
    QCOMPARE(rig.messages.size(), messageBox ? 1 : 0);
    if (messageBox) {
        QVERIFY2(rig.messages[0].startsWith(line), qPrintable(rig.messages[0]));
        QVERIFY(!watch.shown);
    } else {
        QVERIFY(watch.shown);
    }
    if (how == NotSent::NoDataAnalysis) {
        QVERIFY(watch.texts.contains(reason));
    }
    QVERIFY2(!rig.standin.Log().contains("COMMAND"), qPrintable(rig.standin.Log()));
    // Nothing was read again as after a run.
    QCOMPARE(refreshes, 0);
    QVERIFY(ResultLoads(rig.Data()) == loads);
}

void RunFailuresTest::anAbortedRunLogsHowFarItGotAndWhatChanged() {
    Rig rig(true, 700);
    QVERIFY(rig.started);
    rig.OpenAllData();
    rig.commands->Grid().SetSelection({1, 2, 1, 9});
    int refreshes = 0;
    connect(rig.main.get(), &TfmMain::dataRefreshed, [&] { ++refreshes; });
    RunnerWatch watch(rig.commands->RunnerWindow());
    // The runner window reads the progress once a second, so it may skip a step: Abort at the
    // first text of the third data file or later.
    watch.onText = [&](const QString& text) {
        const QRegularExpressionMatch step = QRegularExpression("^(\\d+) of 8$").match(text);
        if (step.hasMatch() && step.captured(1).toInt() >= 3) {
            watch.onText = nullptr;
            watch.Abort();
        }
    };
    rig.main->btQuantOnly->click();
    QVERIFY(rig.standin.Log().contains("ABORT"));
    const QString log = LogText(rig.log);
    const QRegularExpression aborted(
        "Quantitate by DataAnalysis: Aborted after (\\d) of 8 data files\n((?:.*changed: .*\n?)*)");
    const QRegularExpressionMatch m = aborted.match(log);
    QVERIFY2(m.hasMatch(), qPrintable(log));
    const int done = m.captured(1).toInt();
    // Abort lands at "3 of 8"; a loaded machine may let the stand-in start another file first.
    QVERIFY2(done >= 2 && done < 8, qPrintable(m.captured(0)));
    // Each data file done changed its results file, and those are the files listed.
    QStringList expected;
    for (int i = 0; i < done; ++i) {
        expected << QString::fromStdString(
            rig.Data()[static_cast<std::size_t>(i)]->QuantRes->FileName());
    }
    QStringList listed;
    for (const QString& l : m.captured(2).split('\n', Qt::SkipEmptyParts)) {
        listed << l.mid(l.indexOf("changed: ") + 9);
    }
    expected.sort();
    listed.sort();
    QCOMPARE(listed, expected);
    QVERIFY(rig.messages.isEmpty()); // the analyst pressed Abort: no box
    QCOMPARE(refreshes, 1);          // what is on disk is shown
}

void RunFailuresTest::anUnacknowledgedRunListsTheChangedFiles() {
    Rig rig(true, 700);
    QVERIFY(rig.started);
    rig.OpenAllData();
    rig.commands->Runner().ExecTimeOut = 2500;
    rig.commands->Grid().SetSelection({1, 2, 1, 9});
    rig.main->btQuantOnly->click();
    QCOMPARE(rig.messages.size(), 1);
    const QString text = rig.messages[0];
    QVERIFY2(text.startsWith("Quantitate by DataAnalysis: Data Analysis did not acknowledge the "
                             "command ("),
             qPrintable(text));
    QVERIFY2(text.contains("); it may have run in part\n"), qPrintable(text));
    const QString firstResults = QString::fromStdString(rig.Data()[0]->QuantRes->FileName());
    QVERIFY2(text.contains("changed: " + firstResults), qPrintable(text));
    QVERIFY2(!text.contains(QString::fromStdString(rig.Data()[7]->QuantRes->FileName())),
             qPrintable(text));
    const QString log = LogText(rig.log);
    QVERIFY2(log.contains("it may have run in part"), qPrintable(log));
    QVERIFY2(log.contains("changed: " + firstResults), qPrintable(log));
}

QTEST_MAIN(RunFailuresTest)
#include "RunFailuresTest.moc"
