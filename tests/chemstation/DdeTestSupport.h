// SPDX-License-Identifier: MIT
#pragma once
// Shared by the DDE tests: a private runtime folder and TMP folder per test, a stand-in Data
// Analysis served from a thread of the test, and the stand-in executable in a child process.
#include "standin/StandinInterpreter.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::test {

// Points TMP at a scratch folder and, on Linux, XDG_RUNTIME_DIR at a fresh short folder (socket
// paths are limited to 107 bytes), for the lifetime of the object; restores both afterwards.
class DdeEnvironment {
  public:
    DdeEnvironment();
    ~DdeEnvironment();
    const std::string& Tmp() const { return tmp_; }
    // A service name no other test uses.
    std::string UniqueService();

  private:
    ScratchDir scratch_;
    std::string runtime_;
    std::string tmp_;
    std::string oldRuntime_;
    std::string oldTmp_;
    bool hadRuntime_ = false;
    bool hadTmp_ = false;
};

// The stand-in interpreter served from a thread (the real transport, in-process).  A partner
// that must hold an execute unanswered, or refuse a connect, runs in its own process instead
// (StandinProcess): under Wine a client and a server on two threads of one process can wait on
// each other.
class ThreadedStandin {
  public:
    ThreadedStandin(const std::string& service, standin::StandinOptions options,
                    bool neverAcknowledge = false);
    ~ThreadedStandin();
    standin::StandinInterpreter& Interpreter() { return interpreter_; }
    // The log so far (read after the runner returned: the server thread has acknowledged).
    std::vector<std::string> Log() const { return interpreter_.Log(); }

  private:
    standin::StandinInterpreter interpreter_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Waits up to `ms` milliseconds for `condition`, checking it every few milliseconds.  On Windows
// the calling thread keeps processing its messages meanwhile: a DDE connect anywhere on the
// desktop sends WM_DDE_INITIATE to every top-level window and waits for each, so a thread that
// owns windows (a DDE instance, a failed connect) must answer while it waits.
bool WaitFor(const std::function<bool()>& condition, int ms);

// Whether the nested message loop of a synchronous DDE execute delivers timer ticks (and so
// the runner's progress and Abort during the wait): Windows does, Wine's DDE wait does not.
bool TicksDuringDdeWait();

// The stand-in executable in a child process, started with `args` (the first is the service
// name) and a window title of its own ("Data Analysis <service>": tests running at the same time
// under Wine share one desktop); waits up to 20 s until that window is there.  The destructor
// ends the process.
class StandinProcess {
  public:
    explicit StandinProcess(std::vector<std::string> args);
    ~StandinProcess();
    bool Started() const { return started_; }

  private:
    std::intptr_t process_ = -1; // the process id on Linux, the process handle on Windows
    bool started_ = false;
};

} // namespace sorvane::test
