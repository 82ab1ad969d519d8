// SPDX-License-Identifier: MIT
#pragma once
// Listing the entries of one folder, as the navigator, the data set and the batch files see it.
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct DirectoryEntry {
    std::string name; // the entry's name (UTF-8), no folder part
    bool isDirectory = false;
    // Windows: the hidden or system attribute is set; Linux: the name starts with a dot.
    bool isHidden = false;
};

// The entries of `folder` in the order the system reports them, without "." and "..", and
// without the temporary files of interrupted writes (IsTemporaryWriteFile).  A missing or
// unreadable folder gives an empty list; this never throws for a file-system reason.
std::vector<DirectoryEntry> ListDirectory(std::string_view folder);

// Deletes one file.  Throws FileError naming the file and the system's reason.
void DeleteFileOrThrow(std::string_view path);
// Deletes one file when it is there (through the system's wide-path call on Windows).  True
// when no file of that name is left; false, with the system's reason in `error`, when it is
// still there (or something that is not a file stands in its place).
bool DeleteFileIfPresent(std::string_view path, std::string* error = nullptr);
// Writes `bytes` into the existing file `path` in place (truncating it), for a scratch file that
// another program holds open so that it cannot be replaced.  Throws FileError.
void OverwriteFileInPlace(std::string_view path, std::string_view bytes);

} // namespace sorvane::platform
