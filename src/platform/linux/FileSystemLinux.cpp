// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"
#include "platform/WriteSteps.h"
#include "platform/linux/OpenedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace sorvane::platform {

namespace fs = std::filesystem;

namespace {
// Implements file queries, the separate steps of writing a file, and whole-file reading on POSIX
// calls. The write steps return an empty string on success and the system's error text otherwise,
// and pass an open descriptor from one to the next. The readers throw FileError instead and start
// from OpenedFile, which checks the size before any buffer is allocated. Time queries first look
// for a status already served and ask the disk only when there is none.
std::string ErrorText(int code) {
    return std::strerror(code);
}
} // namespace

// A missing target is no error: the result is empty and out keeps its defaults, so callers tell
// the cases apart by out.exists.
std::string QueryTargetPermissions(const fs::path& target, TargetPermissions& out) {
    out = {};
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        const int code = errno;
        return code == ENOENT || code == ENOTDIR ? std::string() : ErrorText(code);
    }
    out.exists = true;
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    out.bits = static_cast<std::uint32_t>(st.st_mode & 07777);
    // The mode bits, not access(): root may write any file, and must not replace this one either.
    out.readOnly = !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    return {};
}

std::string CreateNewFile(const fs::path& path, NativeFile& file) {
    // O_EXCL makes the call fail when the name is already taken, so an existing file is never
    // opened here. The process umask reduces 0666, for example to 0644 under 022.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return ErrorText(errno);
    }
    file = fd;
    return {};
}

std::string OpenForSync(const fs::path& path, NativeFile& file) {
    // Neither O_CREAT nor O_TRUNC is given: the file must exist, and its contents stay as they
    // are.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return ErrorText(errno);
    }
    file = fd;
    return {};
}

// write may accept fewer bytes than asked, so the loop advances by what was taken: of 100 bytes
// with 60 written, the next call gets the remaining 40. With n of 0 nothing is written and the
// result is success.
std::string WriteAll(NativeFile file, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(static_cast<int>(file), data, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ErrorText(errno);
        }
        // Reported as a full disk, because retrying a write that makes no progress could loop
        // forever.
        if (written == 0) {
            return ErrorText(ENOSPC);
        }
        data += written;
        n -= static_cast<std::size_t>(written);
    }
    return {};
}

std::string SyncFile(NativeFile file) {
    return ::fsync(static_cast<int>(file)) == 0 ? std::string() : ErrorText(errno);
}

// fchmod ignores the umask, so the target's bits arrive exactly, which the mode passed to open
// cannot ensure.
std::string ApplyPermissions(NativeFile file, const TargetPermissions& target) {
    return ::fchmod(static_cast<int>(file), static_cast<mode_t>(target.bits)) == 0
               ? std::string()
               : ErrorText(errno);
}

std::string CloseFile(NativeFile file) {
    // After EINTR the descriptor is gone all the same (and the bytes were synced before).
    return ::close(static_cast<int>(file)) == 0 || errno == EINTR ? std::string()
                                                                  : ErrorText(errno);
}

// rename replaces an existing target in one step, so other programs find either the old or the new
// file. Both paths must lie on the same file system, otherwise the call fails.
std::string RenameOver(const fs::path& from, const fs::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::string() : ErrorText(errno);
}

std::string LastSystemErrorText() {
    return std::strerror(errno);
}

void SetLastSystemErrorCode(int code) {
    errno = code;
}

int LastSystemErrorCode() {
    return errno;
}

namespace {
// Nanoseconds since the Unix epoch: 2 s and 5 ns give 2000000005. The cast comes first so that the
// product is computed in FileTime.
FileTime TimeOf(const struct stat& st) {
    return static_cast<FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
} // namespace

PathStatus QueryPathStatus(std::string_view path) {
    SimulateLatency();
    PathStatus s;
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) {
        // Saved at once, since later library calls may change errno; the text and the missing flag
        // then describe the same failure.
        s.errorCode = errno;
        s.error = std::strerror(s.errorCode);
        s.missing = s.errorCode == ENOENT || s.errorCode == ENOTDIR;
        return s;
    }
    s.ok = true;
    s.kind = S_ISREG(st.st_mode)   ? PathKind::File
             : S_ISDIR(st.st_mode) ? PathKind::Directory
                                   : PathKind::Other;
    s.time = TimeOf(st);
    return s;
}

// The query is counted even when a served status answers it, but the simulated latency applies
// only when the disk is asked. Both error and missing may be null, and missing is written here
// only when stat fails.
std::optional<FileTime> LastWriteTime(std::string_view path, std::string* error, bool* missing) {
    CountTimeQuery();
    if (const PathStatus* served = ServedStatus(path)) {
        return TimeFromStatus(*served, error, missing);
    }
    SimulateLatency();
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) {
        const int code = errno;
        if (error != nullptr) {
            *error = std::strerror(code);
        }
        if (missing != nullptr) {
            *missing = code == ENOENT || code == ENOTDIR;
        }
        return std::nullopt;
    }
    return static_cast<FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Folders, devices and failed queries all give nullopt, with no reason reported. stat follows
// links, so a link to a regular file gives the time of its target.
std::optional<FileTime> RegularFileWriteTime(std::string_view path) {
    CountTimeQuery();
    if (const PathStatus* served = ServedStatus(path)) {
        return served->ok && served->kind == PathKind::File ? std::optional(served->time)
                                                            : std::nullopt;
    }
    SimulateLatency();
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return static_cast<FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

OpenedFile::OpenedFile(const std::string& path, std::uint64_t maxBytes) {
    SimulateLatency();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw FileError(path, path + ": cannot open the file (" + LastSystemErrorText() + ")");
    }
    struct stat st {};
    // Asks the descriptor, not the path, so the size belongs to the file actually opened even if
    // the name is replaced meanwhile. A constructor that throws gets no destructor call, so the
    // failure branches from here on close the descriptor themselves.
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) {
        ::close(fd_);
        throw FileError(path, path + ": cannot read the file size");
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    regular_ = S_ISREG(st.st_mode);
    if (size_ > maxBytes) {
        ::close(fd_);
        throw FileError(path,
                        path + ": the file is too large (" + std::to_string(size_) + " bytes)");
    }
}

OpenedFile::~OpenedFile() {
    ::close(fd_);
}

// Reads at most the size found at opening: bytes appended later are left out, and a file reporting
// size 0 gives an empty result.
void ReadFileBytesOnce(std::string_view path, std::uint64_t maxBytes, FileBytes& bytes) {
    const std::string p(path);
    const OpenedFile file(p, maxBytes);
    const int fd = file.Descriptor();
    bytes.resize(static_cast<std::size_t>(file.Size()));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw FileError(p, p + ": cannot read the file (" + LastSystemErrorText() + ")");
        }
        if (n == 0) {
            break; // the file shrank after the size query: keep what was there
        }
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the unread tail: if 100 bytes were expected and 70 came, 70 remain.
    bytes.resize(got);
}

double LastWriteTimeLocal(std::string_view path) {
    // A time that cannot be read becomes 0.0, with the reason dropped.
    const auto t = LastWriteTime(path);
    return t ? UnixNanosToLocal(*t) : 0.0;
}

bool IsRemoteFileSystem(std::string_view path) {
    struct statfs fs {};
    // A path that cannot be queried counts as local.
    if (::statfs(std::string(path).c_str(), &fs) != 0) {
        return false;
    }
    // The magic numbers of statfs(2) for the remote file systems a share is mounted with.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and other user-space mounts)
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x73757245UL: // Coda
    case 0x564C:       // NCP
        return true;
    default:
        return false;
    }
}

} // namespace sorvane::platform
