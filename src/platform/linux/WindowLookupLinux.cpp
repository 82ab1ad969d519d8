// SPDX-License-Identifier: MIT
// Window announcements: one file "<pid>-<serial>.win" per announced window in
// DdeRuntimeFolder()/windows, holding three lines: minimised (0/1), activations, title.
#include "platform/DdeTransport.h"
#include "platform/FileSystem.h"
#include "platform/WindowLookup.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {

namespace fs = std::filesystem;

namespace {

// Lets processes find and activate each other's windows through small shared files. An
// AnnouncedWindow writes its file on construction and removes it on destruction; enumeration reads
// the folder and uses each file's path as the window id. Activation rewrites that file with a
// higher count, which the owner sees when it next reads it. This constant caps how much of a file
// is accepted.
constexpr std::uint64_t kMaxAnnouncement = 4096;

std::string WindowsFolder() {
    const std::string folder = DdeRuntimeFolder() + "/windows";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

struct Announcement {
    bool minimised = false;
    int activations = 0;
    std::string title;
};

// Returns false when the file is unreadable, too large or has fewer than three lines. Fields read
// before the failure stay set in a.
bool ReadAnnouncement(const std::string& path, Announcement& a) {
    try {
        std::istringstream in(ReadWholeFileAsString(path, kMaxAnnouncement));
        std::string line;
        if (!std::getline(in, line)) {
            return false;
        }
        a.minimised = line == "1";
        if (!std::getline(in, line)) {
            return false;
        }
        a.activations = std::atoi(line.c_str());
        return static_cast<bool>(std::getline(in, a.title));
    } catch (const std::exception&) {
        return false;
    }
}

void WriteAnnouncement(const std::string& path, const Announcement& a) {
    // The atomic write keeps a reader in another process from seeing a half-written announcement.
    WriteFileAtomically(path, std::string(a.minimised ? "1" : "0") + "\n" +
                                  std::to_string(a.activations) + "\n" + a.title + "\n");
}

bool ProcessRuns(const std::string& fileName) {
    // atol stops at the dash, so "1234-0.win" gives 1234; a name without a leading number gives 0.
    const long pid = std::atol(fileName.c_str());
    // Signal 0 only tests for existence, and EPERM means the process exists under another user.
    // The check for a positive pid matters because kill treats 0 and negative values as process
    // groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

std::vector<TopLevelWindow> EnumTopLevelWindows() {
    std::vector<TopLevelWindow> windows;
    try {
        std::error_code ec;
        // ec covers opening the folder only; an error while stepping throws, and the windows found
        // so far are returned.
        for (const auto& entry : fs::directory_iterator(WindowsFolder(), ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".win" || IsTemporaryWriteFile(name)) {
                continue;
            }
            if (!ProcessRuns(name)) {
                fs::remove(entry.path(), ec); // left by a program that has ended
                continue;
            }
            Announcement a;
            if (ReadAnnouncement(entry.path().string(), a)) {
                windows.push_back({entry.path().string(), a.title.substr(0, 255), a.minimised});
            }
        }
    } catch (const std::exception&) {
        // no runtime folder: no windows
    }
    return windows;
}

void ActivateWindow(const TopLevelWindow& window) {
    Announcement a;
    // A window whose file is gone is skipped, so activating it does not create the file again.
    if (!ReadAnnouncement(window.id, a)) {
        return;
    }
    a.minimised = false;
    ++a.activations;
    try {
        WriteAnnouncement(window.id, a);
    } catch (const std::exception&) {
        // the window went away meanwhile
    }
}

AnnouncedWindow::AnnouncedWindow(std::string title, bool minimised)
    : title_(std::move(title)), minimised_(minimised) {
    static std::atomic<int> serial{0};
    // The pid separates processes and the atomic serial separates windows within one, even when
    // created on several threads.
    path_ = WindowsFolder() + "/" + std::to_string(::getpid()) + "-" + std::to_string(serial++) +
            ".win";
    WriteAnnouncement(path_, {minimised_, 0, title_});
}

AnnouncedWindow::~AnnouncedWindow() {
    ::unlink(path_.c_str());
}

void AnnouncedWindow::SetMinimised(bool minimised) {
    Announcement a;
    // Read first to carry over the activation count, which other processes may have raised; the
    // title comes from this object.
    ReadAnnouncement(path_, a);
    a.minimised = minimised;
    a.title = title_;
    WriteAnnouncement(path_, a);
}

bool AnnouncedWindow::Minimised() const {
    Announcement a;
    // Another process may have restored the window through ActivateWindow, so the file takes
    // precedence over the constructor's value.
    return ReadAnnouncement(path_, a) ? a.minimised : minimised_;
}

int AnnouncedWindow::Activations() const {
    Announcement a;
    return ReadAnnouncement(path_, a) ? a.activations : 0;
}

} // namespace sorvane::platform
