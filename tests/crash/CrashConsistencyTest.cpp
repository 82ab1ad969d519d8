// SPDX-License-Identifier: MIT
// Crash consistency of every writer: the write runs in a child process (sorvane-crash-writer)
// that kills itself at its N-th write operation (SORVANE_FAULT_KILL_AFTER), with N swept over
// the whole write.  Afterwards every file of the folder must be byte for byte as before the
// write or as after a complete one, and the temporary files left behind must be invisible to
// directory scans and removable once stale.
#include "platform/DirectoryList.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// The exit status of a process killed by the fault-injection hook.
constexpr int kKilled = 137;
constexpr int kTrials = 100;

const char* const kWriters[] = {"batch-add",    "batch-new",    "batch-remove",   "col-save",
                                "comment-file", "excel-export", "mem-ini-update", "prepost-ini",
                                "results-save", "text-export"};

// Path relative to the folder -> bytes, for every file and folder below it but the temporary
// files (a folder's entry holds kFolder).
using Snapshot = std::map<std::string, std::string>;
const std::string kFolder = "<folder>";

Snapshot Take(const std::string& folder) {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(e.path(), folder).generic_string();
        if (e.is_directory()) {
            s[rel] = kFolder;
        } else if (!platform::IsTemporaryWriteFile(e.path().filename().string())) {
            s[rel] = test::ReadText(e.path().string());
        }
    }
    return s;
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (platform::IsTemporaryWriteFile(e.path().filename().string())) {
            names.push_back(e.path().string());
        }
    }
    return names;
}

[[maybe_unused]] void Restore(const std::string& folder, const Snapshot& s) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [rel, bytes] : s) {
        if (bytes == kFolder) {
            fs::create_directories(folder + "/" + rel);
        } else {
            test::WriteText(folder + "/" + rel, bytes);
        }
    }
}

// A complete workbook is a zip that ends with its end-of-central-directory record (written last).
bool IsCompleteZip(const std::optional<std::string>& bytes) {
    return bytes && bytes->size() >= 22 && bytes->starts_with("PK\x03\x04") &&
           bytes->compare(bytes->size() - 22, 4, "PK\x05\x06") == 0;
}

#if !defined(_WIN32)
// Runs the writer child; `killAfter` 0 lets it finish.  Returns its exit status.
int RunChild(const std::string& verb, const std::string& writer, const std::string& folder,
             long killAfter) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).rfind("SORVANE_FAULT_KILL_AFTER=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    if (killAfter > 0) {
        env.push_back("SORVANE_FAULT_KILL_AFTER=" + std::to_string(killAfter));
    }
    std::vector<std::string> args = {SORVANE_CRASH_WRITER, verb, writer, folder};
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

std::optional<std::string> StateOf(const Snapshot& s, const std::string& name) {
    const auto it = s.find(name);
    return it == s.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Every file is as it was before the write or as a complete write leaves it.
[[maybe_unused]] void ExpectOldOrNew(const Snapshot& now, const Snapshot& before,
                                     const Snapshot& after, const std::set<std::string>& stamped,
                                     long n) {
    std::set<std::string> names;
    for (const Snapshot* s : {&now, &before, &after}) {
        for (const auto& [name, bytes] : *s) {
            names.insert(name);
        }
    }
    for (const std::string& name : names) {
        const auto state = StateOf(now, name);
        const bool isNew =
            stamped.count(name) != 0 ? IsCompleteZip(state) : state == StateOf(after, name);
        EXPECT_TRUE(state == StateOf(before, name) || isNew)
            << name << " is neither the old nor the new file after a kill at write operation " << n;
    }
}

// Temporary files of a kill: not listed, kept while young, removed once stale.
[[maybe_unused]] void ExpectTemporariesHandled(const std::string& folder, const Snapshot& now) {
    std::vector<std::string> folders = {folder};
    for (const auto& [rel, bytes] : now) {
        if (bytes == kFolder) {
            folders.push_back(folder + "/" + rel);
        }
    }
    const auto temporaries = TemporaryFiles(folder);
    for (const std::string& f : folders) {
        for (const auto& e : platform::ListDirectory(f)) {
            EXPECT_FALSE(platform::IsTemporaryWriteFile(e.name))
                << "a directory scan shows " << e.name;
        }
        platform::RemoveStaleTemporaryFiles(f, 3600);
    }
    EXPECT_EQ(TemporaryFiles(folder).size(), temporaries.size()) << "a young temporary file went";
    for (const std::string& f : folders) {
        platform::RemoveStaleTemporaryFiles(f, 0);
    }
    EXPECT_TRUE(TemporaryFiles(folder).empty());
    EXPECT_EQ(Take(folder), now);
}

class CrashConsistency : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashConsistency, EveryInterruptedWriteLeavesTheOldOrTheNewFile) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a POSIX process spawn";
#else
    const std::string writer = GetParam();
    test::ScratchDir dir;
    const std::string folder = dir / "run";
    fs::create_directories(folder);
    ASSERT_EQ(RunChild("setup", writer, folder, 0), 0);
    const Snapshot before = Take(folder);
    ASSERT_EQ(RunChild("write", writer, folder, 0), 0);
    const Snapshot after = Take(folder);
    ASSERT_NE(before, after) << "the write changes nothing";
    // Workbooks stamp their creation time (to the second): any complete one is the new file.
    std::set<std::string> stamped;
    for (const auto& [name, bytes] : after) {
        if (IsCompleteZip(bytes)) {
            stamped.insert(name);
        }
    }

    // The number of write operations of a complete write: the first N that does not kill.
    long lo = 1;
    long hi = 1;
    for (;; hi *= 2) {
        Restore(folder, before);
        const int rc = RunChild("write", writer, folder, hi);
        ASSERT_TRUE(rc == 0 || rc == kKilled) << "exit status " << rc;
        if (rc == 0) {
            break;
        }
        lo = hi + 1;
        ASSERT_LT(hi, 1 << 20);
    }
    while (lo < hi) {
        const long mid = (lo + hi) / 2;
        Restore(folder, before);
        if (RunChild("write", writer, folder, mid) == 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    const long operations = hi - 1;
    ASSERT_GE(operations, 3) << "the write does not go through the atomic writer";

    int killed = 0;
    for (int i = 0; i < kTrials; ++i) {
        const long n = 1 + static_cast<long>(i) * (operations + 1) / kTrials;
        Restore(folder, before);
        const int rc = RunChild("write", writer, folder, n);
        ASSERT_TRUE(rc == 0 || rc == kKilled) << "exit status " << rc << " at " << n;
        killed += rc == kKilled;
        const Snapshot now = Take(folder);
        ExpectOldOrNew(now, before, after, stamped, n);
        ExpectTemporariesHandled(folder, now);
    }
    EXPECT_GE(killed, kTrials / 2);
    std::printf("%s: %ld write operations, %d of %d trials killed\n", writer.c_str(), operations,
                killed, kTrials);
#endif
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashConsistency, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace sorvane
