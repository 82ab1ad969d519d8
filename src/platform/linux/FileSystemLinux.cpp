// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {

namespace fs = std::filesystem;

void FlushFile(std::FILE* f) {
    std::fflush(f);
    ::fsync(::fileno(f));
}

void ReplaceFile(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw FileError(FromFsPath(to), FromFsPath(to) + ": cannot replace the file (" +
                                            LastSystemErrorText() + ")");
    }
}

std::string LastSystemErrorText() { return std::strerror(errno); }

std::optional<FileTime> LastWriteTime(std::string_view path, std::string* error) {
    CountTimeQuery();
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) {
        if (error != nullptr) {
            *error = std::strerror(errno);
        }
        return std::nullopt;
    }
    return static_cast<FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

double LastWriteTimeLocal(std::string_view path) {
    const auto t = LastWriteTime(path);
    return t ? UnixNanosToLocal(*t) : 0.0;
}

} // namespace sorvane::platform
