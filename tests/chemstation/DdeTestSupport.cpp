// SPDX-License-Identifier: MIT
#include "chemstation/DdeTestSupport.h"

#include "platform/WindowLookup.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sorvane::test {

namespace {
bool WaitFor(const std::function<bool()>& condition, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}
void Remember(const char* name, std::string& old, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    old = had ? v : "";
}
void Restore(const char* name, const std::string& old, bool had) {
    if (had) {
        ::setenv(name, old.c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}
} // namespace

DdeEnvironment::DdeEnvironment() {
    Remember("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
    Remember("TMP", oldTmp_, hadTmp_);
    char pattern[] = "/tmp/svdde-XXXXXX";
    runtime_ = ::mkdtemp(pattern);
    tmp_ = scratch_.str();
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("TMP", tmp_.c_str(), 1);
}

DdeEnvironment::~DdeEnvironment() {
    Restore("XDG_RUNTIME_DIR", oldRuntime_, hadRuntime_);
    Restore("TMP", oldTmp_, hadTmp_);
    std::error_code ec;
    std::filesystem::remove_all(runtime_, ec);
}

std::string DdeEnvironment::UniqueService() {
    static int serial = 0;
    return "SVTEST" + std::to_string(::getpid()) + "X" + std::to_string(serial++);
}

ThreadedStandin::ThreadedStandin(const std::string& service, standin::StandinOptions options,
                                 bool neverAcknowledge)
    : interpreter_(std::move(options)) {
    thread_ = std::thread([this, service, neverAcknowledge] {
        standin::ServeDataAnalysis(service, "Data Analysis", interpreter_, neverAcknowledge, stop_,
                                   &ready_);
    });
    WaitFor([this] { return ready_.load(); }, 5000);
}

ThreadedStandin::~ThreadedStandin() {
    stop_ = true;
    thread_.join();
}

StandinProcess::StandinProcess(std::vector<std::string> args) {
    const std::string exe = std::string(SORVANE_BINARY_DIR) + "/tools/sorvane-standin-da";
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    started_ = WaitFor([] { return !platform::FindWindowsByTitle("Data Analysis").empty(); }, 5000);
}

StandinProcess::~StandinProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

} // namespace sorvane::test
