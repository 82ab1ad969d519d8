// SPDX-License-Identifier: MIT
#include "platform/DirectoryList.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <system_error>

namespace sorvane::platform {

namespace fs = std::filesystem;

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

} // namespace sorvane::platform
