// SPDX-License-Identifier: MIT
#pragma once
// The steps of AtomicFileWriter that differ between the systems (platform/linux/,
// platform/windows/).  A file is a descriptor on Linux and a HANDLE on Windows, held as an
// integer; kNoFile stands for none.  Each step returns an empty string when it succeeded, else
// the system's reason.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sorvane::platform {

using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// What replacing a target has to keep.
struct TargetPermissions {
    bool exists = false;
    // Its owner may not write it: no owner write bit (Linux), the read-only attribute (Windows).
    bool readOnly = false;
    std::uint32_t bits = 0; // mode bits (Linux) or attributes (Windows)
};

// The permissions of `target`; a missing target is no error.
std::string QueryTargetPermissions(const std::filesystem::path& target, TargetPermissions& out);
// Creates `path`, which must not exist yet, with the default permissions of a new file, open for
// writing.
std::string CreateNewFile(const std::filesystem::path& path, NativeFile& file);
// Opens the existing file `path` for writing, its bytes kept.
std::string OpenForSync(const std::filesystem::path& path, NativeFile& file);
// Writes all `n` bytes; a write the system cut short without a reason counts as a full disk.
std::string WriteAll(NativeFile file, const char* data, std::size_t n);
// Forces the file's bytes to disk.
std::string SyncFile(NativeFile file);
// Gives the open file the permissions of the target it replaces.
std::string ApplyPermissions(NativeFile file, const TargetPermissions& target);
// Closes the file (closing reports a write the system could not complete).
std::string CloseFile(NativeFile file);
// Renames `from` over `to`, replacing an existing `to` in one step.
std::string RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace sorvane::platform
