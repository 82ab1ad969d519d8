// SPDX-License-Identifier: MIT
#pragma once
// The overwriting copy of the exports.  Paths are UTF-8.  (A writer that produces a file by its
// path, such as a library, writes it through AtomicFileWriter::HandOver, see FileSystem.h.)
#include <string>
#include <string_view>

namespace sorvane::platform {

// Copies `from` to `to` through WriteFileAtomically (an existing `to` is replaced in one step,
// with its permissions; a read-only `to` is not replaced).  False on any failure, with the
// reason (FileError's text) in *error when given; never throws.
bool CopyFileOverwriting(std::string_view from, std::string_view to,
                         std::string* error = nullptr) noexcept;

} // namespace sorvane::platform
