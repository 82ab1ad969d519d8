// SPDX-License-Identifier: MIT
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#endif

namespace sorvane::test {

namespace fs = std::filesystem;

// Gives tests a folder of their own, whole-file reads and writes, and two ways for a write to run
// out of room: a child process under a file-size limit, and a small mounted tmpfs. ScratchDir and
// SmallVolume keep what their destructors must undo. A volume inside a scratch folder has to be
// declared after it, so that it is unmounted before the folder is removed. Call Fill only once
// Mounted() is true, or the filler grows on the disk that holds the folder.
ScratchDir::ScratchDir() {
    static std::atomic<int> serial{0};
    // This is null outside a running test, and the folder then takes the plain name "scratch".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("scratch");
    // Parameterized tests have a slash in their names, which would otherwise split the name into
    // nested folders.
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    // The process id keeps parallel test programs apart, the serial number several folders of one
    // test.
    path_ = fs::path(SORVANE_BINARY_DIR) / "test-scratch" /
            (name + "." + std::to_string(static_cast<long>(::getpid())) + "." +
             std::to_string(serial++));
    // Process ids are reused, so a killed run may have left a folder of this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string RealDataDir() {
    const fs::path p(SORVANE_REALDATA_DIR);
    std::error_code ec;
    return fs::is_directory(p, ec) ? fs::canonical(p, ec).string() : std::string();
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ShiftMTime(const std::string& path, int seconds) {
    const auto t = fs::last_write_time(path);
    fs::last_write_time(path, t + std::chrono::seconds(seconds));
}

#ifndef _WIN32
ChildWrite WriteUnderSizeLimit(std::uint64_t limitBytes, const std::function<void()>& write) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    // The limit is set in a child because it covers the whole process and, with the hard limit
    // lowered too, an ordinary user could not raise it again.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        int code = 0;
        try {
            write();
        } catch (const std::exception& e) {
            message = e.what();
            code = 1;
        } catch (...) {
            message = "a non-standard exception";
            code = 1;
        }
        // A pipe may take only part of the message at a time. The size limit does not apply to it,
        // as it is no regular file.
        for (std::size_t off = 0; off < message.size();) {
            const ssize_t n = ::write(fds[1], message.data() + off, message.size() - off);
            if (n <= 0) {
                break;
            }
            off += static_cast<std::size_t>(n);
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    ChildWrite result;
    char buffer[512];
    // Reading ends when the child's end of the pipe closes, so the parent's copy must be closed
    // first. Waiting for the child before reading could hang on a message larger than the pipe
    // holds.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        result.message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return {};
    }
    result.exited = WIFEXITED(status);
    result.threw = result.exited && WEXITSTATUS(status) == 1;
    return result;
}
#endif

SmallVolume::SmallVolume(const std::string& folder, std::size_t bytes) : folder_(folder) {
    fs::create_directories(folder);
#ifdef __linux__
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        reason_ = std::string("mounting a tmpfs is refused here: ") + std::strerror(errno);
    }
#else
    static_cast<void>(bytes);
    reason_ = "a tmpfs is mounted on Linux only";
#endif
}

SmallVolume::~SmallVolume() {
#ifdef __linux__
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
#endif
}

void SmallVolume::Fill(std::size_t freePages) {
#ifndef _WIN32
    const std::string filler = folder_ + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed assertion returns from Fill only; the calling test runs on.
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string page(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, page.data(), page.size())) > 0;) {
        size += n;
    }
    const off_t back = static_cast<off_t>(freePages) * 4096;
    // The size is cut to whole pages: 122880 bytes written and 2 pages to free leave 114688. A
    // filler no larger than the room asked for is emptied.
    EXPECT_EQ(::ftruncate(fd, size > back ? (size - back) / 4096 * 4096 : 0), 0);
    ::close(fd);
#else
    static_cast<void>(freePages);
#endif
}

} // namespace sorvane::test
