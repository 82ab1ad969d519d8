// SPDX-License-Identifier: MIT
#include "platform/FileReplace.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace sorvane::platform {

void ReplaceFile(const fs::path& from, const fs::path& to); // per-system (platform/*/)

std::string TemporaryWritePath(std::string_view target) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    const unsigned n = (rd() % 900000u) + 100000u + (serial++ % 1000u) * 1000000u;
    return std::string(target) + ".~sv" + std::to_string(n) + ".tmp";
}

void ReplaceFileWith(std::string_view temporary, std::string_view target) {
    const fs::path tmp = ToFsPath(temporary);
    try {
        ReplaceFile(tmp, ToFsPath(target));
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
}

bool CopyFileOverwriting(std::string_view from, std::string_view to) noexcept {
    try {
        std::error_code ec;
        return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::overwrite_existing,
                             ec) &&
               !ec;
    } catch (...) {
        return false;
    }
}

} // namespace sorvane::platform
