// SPDX-License-Identifier: MIT
#include "chemstation/DdeTestSupport.h"

#include "platform/Text.h"
#include "platform/WindowLookup.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn below, so a
// child started during a test inherits the XDG_RUNTIME_DIR and TMP values in force at that moment.
extern char** environ;
#endif

namespace sorvane::test {

namespace {
#ifdef _WIN32
// Sleeps about 10 ms, handling the thread's messages meanwhile.
void Pause() {
    // With no handles to wait for, this returns after 10 ms or as soon as input arrives, so a
    // pause can be shorter than 10 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    // PeekMessageW also delivers messages sent by other threads, even when it finds nothing posted
    // to return. The loop empties the queue because the next wait wakes for new input only.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
#else
void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
#endif
// For arguments starting with "SVTEST41X0" the title is "Data Analysis SVTEST41X0". Call it before
// anything is inserted in front of the service name.
std::string StandinTitle(const std::vector<std::string>& args) {
    return "Data Analysis " + (args.empty() ? std::string() : args.front());
}
// `had` tells an unset variable from an empty one. The value is copied because a later change to
// the environment may invalidate the pointer from getenv.
void Remember(const char* name, std::string& old, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    old = had ? v : "";
}
#ifdef _WIN32
// Both the C runtime's copy (getenv) and the process's (GetEnvironmentVariable, child processes).
void SetVariable(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableA(name, value.c_str());
}
void UnsetVariable(const char* name) {
    // For _putenv_s an empty value means removal.
    _putenv_s(name, "");
    SetEnvironmentVariableA(name, nullptr);
}
int ProcessId() {
    return _getpid();
}
#else
void SetVariable(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}
void UnsetVariable(const char* name) {
    ::unsetenv(name);
}
int ProcessId() {
    return static_cast<int>(::getpid());
}
#endif
// A variable that was missing before is removed again, not left behind as an empty one.
void Restore(const char* name, const std::string& old, bool had) {
    if (had) {
        SetVariable(name, old);
    } else {
        UnsetVariable(name);
    }
}
} // namespace

bool WaitFor(const std::function<bool()>& condition, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        Pause();
    }
    // One last check counts a condition that came true during the final pause. With `ms` = 0 it is
    // the only check.
    return condition();
}

DdeEnvironment::DdeEnvironment() {
    Remember("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
    Remember("TMP", oldTmp_, hadTmp_);
#ifndef _WIN32
    // mkdtemp writes the generated name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/svdde-XXXXXX";
    runtime_ = ::mkdtemp(pattern);
    SetVariable("XDG_RUNTIME_DIR", runtime_);
#endif
    tmp_ = scratch_.str();
    SetVariable("TMP", tmp_);
}

DdeEnvironment::~DdeEnvironment() {
    Restore("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
    Restore("TMP", oldTmp_, hadTmp_);
    if (!runtime_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(runtime_, ec);
    }
}

std::string DdeEnvironment::UniqueService() {
    // The counter is shared by all instances in the process, and the process id separates test
    // programs running side by side: process 4321 gets SVTEST4321X0, then SVTEST4321X1.
    static int serial = 0;
    return "SVTEST" + std::to_string(ProcessId()) + "X" + std::to_string(serial++);
}

ThreadedStandin::ThreadedStandin(const std::string& service, standin::StandinOptions options,
                                 bool neverAcknowledge)
    : interpreter_(std::move(options)) {
    thread_ = std::thread([this, service, neverAcknowledge] {
        // An exception leaving a thread function would end the whole test program, so a failure
        // goes to the interpreter's log instead.
        try {
            standin::ServeDataAnalysis(service, "Data Analysis", interpreter_, neverAcknowledge,
                                       stop_, &ready_);
        } catch (const std::exception& e) {
            interpreter_.AddLog(std::string("SERVE FAILED ") + e.what());
        }
        finished_ = true;
    });
    // Waiting on either flag lets a failed start return at once instead of using up the 10
    // seconds. The constructor does not report the failure itself.
    WaitFor([this] { return ready_.load() || finished_.load(); }, 10000);
}

ThreadedStandin::~ThreadedStandin() {
    stop_ = true;
    // The server thread's DDE shutdown may wait for this thread's windows.
    WaitFor([this] { return finished_.load(); }, 10000);
    // join processes no window messages, which is why the wait above comes first.
    thread_.join();
}

#ifdef _WIN32

bool TicksDuringDdeWait() {
    // Wine's DDE wait dispatches DDE messages only.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

StandinProcess::StandinProcess(std::vector<std::string> args) {
    const std::string title = StandinTitle(args);
    args.insert(args.end(), {"--title", title});
    std::string commandLine =
        "\"" + std::string(SORVANE_BINARY_DIR) + "\\tools\\sorvane-standin-da.exe\"";
    for (const std::string& a : args) {
        // The quotes keep the title, which contains a space, as one argument. Quotes inside an
        // argument are not escaped, so callers must not pass any.
        commandLine += " \"" + a + "\"";
    }
    // CreateProcessW may modify the command line, so it needs this writable buffer.
    std::u16string wide = platform::Utf8ToUtf16(commandLine);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(wide.data()), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &si, &pi)) {
        return;
    }
    CloseHandle(pi.hThread);
    process_ = reinterpret_cast<std::intptr_t>(pi.hProcess);
    // The wait also ends when the process exits, so true does not yet mean that the window is
    // there; the check after it sorts that out.
    started_ = WaitFor(
        [&] {
            return !platform::FindWindowsByTitle(title).empty() ||
                   WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; // it gave up
        },
        20000);
    started_ = started_ && WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0;
}

StandinProcess::~StandinProcess() {
    if (process_ != -1) {
        HANDLE h = reinterpret_cast<HANDLE>(process_);
        TerminateProcess(h, 0);
        // TerminateProcess only starts the termination, hence the wait before the handle is
        // closed.
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

#else

bool TicksDuringDdeWait() {
    return true;
}

StandinProcess::StandinProcess(std::vector<std::string> args) {
    const std::string exe = std::string(SORVANE_BINARY_DIR) + "/tools/sorvane-standin-da";
    const std::string title = StandinTitle(args);
    args.insert(args.end(), {"--title", title});
    args.insert(args.begin(), exe);
    // These pointers refer to the strings in `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return;
    }
    process_ = pid;
    int status = 0;
    bool exited = false;
    started_ = WaitFor(
        [&] {
            // Once waitpid has collected the child, a second call for the same pid would fail, so
            // `exited` stays true from then on.
            exited = exited || ::waitpid(pid, &status, WNOHANG) == pid; // it gave up
            return exited || !platform::FindWindowsByTitle(title).empty();
        },
        20000);
    // A collected pid can be reused by the system. Resetting `process_` keeps the destructor from
    // signalling a stranger. After a mere timeout the pid is kept, so the child is still ended.
    if (exited) {
        started_ = false;
        process_ = -1;
    }
}

StandinProcess::~StandinProcess() {
    if (process_ > 0) {
        const auto pid = static_cast<pid_t>(process_);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

#endif

} // namespace sorvane::test
