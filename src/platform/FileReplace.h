// SPDX-License-Identifier: MIT
#pragma once
// For writers that produce a file themselves (a library that writes to a path): they write to a
// temporary path beside the target and replace the target with it in one step, so the target is
// written whole or not at all.  Also the overwriting copy of the exports.  Paths are UTF-8.
#include <string>
#include <string_view>

namespace sorvane::platform {

// A fresh temporary path in the target's folder, "<target>.~sv<digits>.tmp" (a name that
// directory scans skip, see IsTemporaryWriteFile).  Creates nothing.
std::string TemporaryWritePath(std::string_view target);

// Forces `temporary` to disk and renames it over `target`, replacing an existing target.  Throws
// FileError naming the target; the temporary file is removed on failure.
void ReplaceFileWith(std::string_view temporary, std::string_view target);

// Copies `from` to `to` through WriteFileAtomically (an existing `to` is replaced in one step).
// False on any failure; never throws.
bool CopyFileOverwriting(std::string_view from, std::string_view to) noexcept;

} // namespace sorvane::platform
