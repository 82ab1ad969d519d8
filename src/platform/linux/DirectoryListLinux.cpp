// SPDX-License-Identifier: MIT
#include "platform/DirectoryList.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace sorvane::platform {

namespace fs = std::filesystem;

// Lists, deletes and overwrites files through std::filesystem and stdio. The listing gives back
// whatever it gathered, without reporting an error, while the two deletes differ in how they treat
// a missing file: one throws, the other counts it as success. Overwriting keeps the existing file
// and replaces its contents.
std::vector<DirectoryEntry> ListDirectory(std::string_view folder) {
    SimulateLatency();
    std::vector<DirectoryEntry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(ToFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        DirectoryEntry e;
        e.name = FromFsPath(it->path().filename());
        if (e.name == "." || e.name == ".." || IsTemporaryWriteFile(e.name)) {
            continue;
        }
        // A separate code, so that an entry whose type cannot be read does not end the loop
        // through ec; it is listed as not a directory.
        std::error_code tec;
        // Follows symbolic links, as a Windows listing reports a junction's target kind.
        e.isDirectory = it->is_directory(tec);
        e.isHidden = !e.name.empty() && e.name.front() == '.';
        entries.push_back(std::move(e));
    }
    return entries;
}

void DeleteFileOrThrow(std::string_view path) {
    std::error_code ec;
    if (!fs::remove(ToFsPath(path), ec) || ec) {
        throw FileError(std::string(path),
                        std::string(path) + ": cannot delete the file: " +
                            (ec ? ec.message() : std::string("it does not exist")));
    }
}

bool DeleteFileIfPresent(std::string_view path, std::string* error) {
    std::error_code ec;
    const fs::path p = ToFsPath(path);
    // symlink_status does not follow links, so a link to a folder is itself removed instead of
    // being refused.
    if (fs::is_directory(fs::symlink_status(p, ec))) {
        if (error != nullptr) {
            *error = "a folder stands there";
        }
        return false;
    }
    // remove sets ec afresh and reports no error for a missing file, so absence returns true.
    fs::remove(p, ec);
    if (ec) {
        if (error != nullptr) {
            *error = ec.message();
        }
        return false;
    }
    return true;
}

void OverwriteFileInPlace(std::string_view path, std::string_view bytes) {
    const std::string p(path);
    // "r+b" needs an existing file and does not empty it on opening.
    std::FILE* f = std::fopen(ToFsPath(path).c_str(), "r+b");
    if (f == nullptr) {
        throw FileError(p,
                        p + ": cannot open the file for writing (" + LastSystemErrorText() + ")");
    }
    // The flush must come before the cut, which drops the old tail: writing 4 bytes over 10 leaves
    // a length of 4.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 &&
                         ::ftruncate(::fileno(f), static_cast<off_t>(bytes.size())) == 0;
    // Taken before fclose, which may change errno.
    std::string reason = written ? std::string() : LastSystemErrorText();
    if (std::fclose(f) != 0 && written) {
        reason = LastSystemErrorText();
    }
    if (!reason.empty()) {
        throw FileError(p, p + ": cannot write the file (" + reason + ")");
    }
}

} // namespace sorvane::platform
