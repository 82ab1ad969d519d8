// SPDX-License-Identifier: MIT
#pragma once
// Shared by the DDE tests: a private runtime folder and TMP folder per test, a stand-in Data
// Analysis served from a thread of the test, and the stand-in executable in a child process.
#include "standin/StandinInterpreter.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdint>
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

// The stand-in interpreter served from a thread (the real transport, in-process).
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
    std::thread thread_;
};

// Whether the nested message loop of a synchronous DDE execute delivers timer ticks (and so
// the runner's progress and Abort during the wait): Windows does, Wine's DDE wait does not.
bool TicksDuringDdeWait();

// The stand-in executable in a child process; waits until its window is announced.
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
