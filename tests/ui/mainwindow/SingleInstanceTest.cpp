// SPDX-License-Identifier: MIT
#include "ui/mainwindow/SingleInstance.h"

#include "platform/Folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using sorvane::ui::SingleInstance;

// Checks that a second start of the program hands its arguments to the running instance and exits,
// and that a leftover socket file doesn't keep a new instance from listening. The first test runs
// the built program as two real processes, which find each other through a server name derived
// from their common settings folder. The second test stays in one process and puts a plain file
// where the socket belongs.
class SingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void secondStartHandsOverAndExits();
    void staleServerDoesNotBlock();
};

void SingleInstanceTest::secondStartHandsOverAndExits() {
    QTemporaryDir settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORVANE_SETTINGS_DIR", settings.path());
    // Lets the program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The test process needs the same folder as its children, and before the name is computed:
    // otherwise the probe would ask for a different server.
    qputenv("SORVANE_SETTINGS_DIR", settings.path().toUtf8());
    const QString name =
        SingleInstance::serverNameFor(QString::fromStdString(sorvane::platform::SettingsFolder()));
    const QString exe = QStringLiteral(SORVANE_BINARY_DIR "/app/gui/sorvane");

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(settings.path());
    first.start(exe, {});
    QVERIFY(first.waitForStarted());
    // Wait until the first instance listens.
    bool listening = false;
    // A started process doesn't listen at once, and a second start that came too early would find
    // nobody to hand over to. Each round takes up to 100 ms for connecting and 100 ms of waiting,
    // so the loop gives up after about 20 seconds.
    for (int i = 0; i < 100 && !listening; ++i) {
        QLocalSocket probe;
        probe.connectToServer(name);
        listening = probe.waitForConnected(100);
        if (!listening) {
            QTest::qWait(100);
        }
    }
    QVERIFY(listening);

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    second.start(exe, {"MSDA", "/some/data"});
    // An instance that opened its own window would keep running, so ending within the time shows
    // the handover.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    qInfo("second start ended after %lld ms", static_cast<long long>(timer.elapsed()));

    QByteArray told;
    // Output arrives in pieces and the message may be split between two reads, so the search
    // covers all text collected so far, for up to about 5 seconds.
    for (int i = 0; i < 50 && !told.contains("Second start: MSDA /some/data"); ++i) {
        first.waitForReadyRead(100);
        told += first.readAllStandardError();
    }
    QVERIFY2(told.contains("Second start: MSDA /some/data"), told.constData());
    // The handover must not end the first instance.
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    // A polite request comes first; the kill after 5 seconds makes sure that no process outlives
    // the test.
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}

void SingleInstanceTest::staleServerDoesNotBlock() {
    // A crashed instance leaves its socket file behind; nothing answers on it.
    SingleInstance instance(QStringLiteral("stale-test-") +
                            QString::number(QCoreApplication::applicationPid()));
    // On Unix, QLocalServer puts a socket with a plain name into the temporary folder. The process
    // number in the name keeps parallel runs apart.
    const QString socketPath = QDir::temp().filePath(instance.serverName());
    {
        QFile stale(socketPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    // Asked before listening, since afterwards the instance would reach its own server. The call
    // has to give up and return false, not wait for an answer.
    QVERIFY(!instance.handOver({"MSDA"}, 300));
    QString error;
    QVERIFY2(instance.listen(&error), qPrintable(error));
    QLocalSocket probe;
    // A successful listen isn't enough: the connection proves that a real server has taken the
    // place of the file.
    probe.connectToServer(instance.serverName());
    QVERIFY(probe.waitForConnected(1000));
}

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
