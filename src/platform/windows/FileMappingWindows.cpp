// SPDX-License-Identifier: MIT
// Windows reads whole files instead of mapping them (see platform/FileContent.h): a mapped file
// cannot be shortened by the program that writes it, and a dropped share raises an in-page error.
#include "platform/FileContent.h"

namespace sorvane::platform {

FileContent MapWholeFile(std::string_view, std::uint64_t) {
    return {};
}

void UnmapWholeFile(const std::uint8_t*, std::size_t) {}

} // namespace sorvane::platform
