// SPDX-License-Identifier: MIT
#pragma once
// For the GUI tests of the ChemStation commands: a private TMP and DDE runtime folder for the
// lifetime of the object, and the stand-in Data Analysis executable in a child process serving
// a service of its own, announced under the title "Data Analysis <service>".
#include "platform/WindowLookup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <string>

namespace sorvane::test {

// Waits up to `ms` for `condition`, processing events meanwhile.
inline bool WaitUntil(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return condition();
}

class StandinHarness {
  public:
    StandinHarness() : runtime_("/tmp/svui-XXXXXX") {
        Remember("TMP", oldTmp_, hadTmp_);
        Remember("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
        ::setenv("TMP", tmp_.path().toLocal8Bit().constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit().constData(), 1);
        static int serial = 0;
        service_ = "SVUI" + std::to_string(QCoreApplication::applicationPid()) + "X" +
                   std::to_string(serial++);
    }
    ~StandinHarness() {
        Stop();
        Put("TMP", oldTmp_, hadTmp_);
        Put("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
    }
    StandinHarness(const StandinHarness&) = delete;
    StandinHarness& operator=(const StandinHarness&) = delete;

    // Starts the stand-in; `delayMs` is its wait at every progress step.  True once its window
    // is announced.
    bool Start(int delayMs = 0) {
        const QString title = QString::fromStdString(Title());
        QStringList args{QString::fromStdString(service_), "--title", title, "--log", LogFile()};
        if (delayMs > 0) {
            args << "--delay-ms" << QString::number(delayMs);
        }
        process_.start(SORVANE_STANDIN_EXE, args);
        if (!process_.waitForStarted(10000)) {
            return false;
        }
        return WaitUntil([&] { return !platform::FindWindowsByTitle(title.toStdString()).empty(); },
                         20000);
    }
    void Stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    const std::string& Service() const { return service_; }
    std::string Title() const { return "Data Analysis " + service_; }
    QString Tmp() const { return tmp_.path(); }
    QString LogFile() const { return tmp_.filePath("standin.log"); }
    // The stand-in's log so far.
    QString Log() const {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

  private:
    static void Remember(const char* name, std::string& old, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        old = had ? v : "";
    }
    static void Put(const char* name, const std::string& old, bool had) {
        if (had) {
            ::setenv(name, old.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    QTemporaryDir tmp_;
    QTemporaryDir runtime_; // short: socket paths are limited to 107 bytes
    std::string service_;
    QProcess process_;
    std::string oldTmp_, oldRuntime_;
    bool hadTmp_ = false, hadRuntime_ = false;
};

} // namespace sorvane::test
