// SPDX-License-Identifier: MIT
#include "platform/FileReplace.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace sorvane::platform {

void ReplaceFile(const fs::path& from, const fs::path& to); // per-system (platform/*/)
void FlushFile(std::FILE* f);                               // per-system

namespace {

// The library that wrote the temporary file closed it without forcing it to disk; a power cut
// after the rename could then leave an empty target.
void SyncToDisk(const fs::path& file) {
#if defined(_WIN32)
    std::FILE* f = _wfopen(file.c_str(), L"r+b");
#else
    std::FILE* f = std::fopen(file.c_str(), "r+b");
#endif
    if (f != nullptr) {
        FlushFile(f);
        std::fclose(f);
    }
}

} // namespace

std::string TemporaryWritePath(std::string_view target) {
    static std::atomic<unsigned> serial{0};
    // Seeded once per thread: a random device per name cost system calls on every write.
    thread_local std::minstd_rand random{std::random_device{}()};
    const auto n =
        static_cast<unsigned>((random() % 900000u) + 100000u + (serial++ % 1000u) * 1000000u);
    return std::string(target) + ".~sv" + std::to_string(n) + ".tmp";
}

void ReplaceFileWith(std::string_view temporary, std::string_view target) {
    const fs::path tmp = ToFsPath(temporary);
    try {
        SyncToDisk(tmp);
        FaultPoint();
        ReplaceFile(tmp, ToFsPath(target));
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
}

bool CopyFileOverwriting(std::string_view from, std::string_view to) noexcept {
    // Through the atomic writer, so that a copy cut short never replaces a good older copy.
    try {
        WriteFileAtomically(to, ReadWholeFile(from));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace sorvane::platform
