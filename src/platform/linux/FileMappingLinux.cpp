// SPDX-License-Identifier: MIT
// Mapping whole files read-only, with a guard that keeps a file shrinking under its mapping from
// crashing the program: the bus error of an access to a lost page is answered by mapping
// zero-filled memory over that page, and the access then reads zeros.
#include "platform/BlockPool.h"
#include "platform/FileContent.h"
#include "platform/FileFetch.h"
#include "platform/linux/OpenedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {

namespace {

// Smaller files are read: a mapping costs a few system calls and a page per file.
constexpr std::uint64_t kMinMapBytes = 64 * 1024;
// Mappings live at once at most (more are read instead).
constexpr std::size_t kSlots = 16384;

// The live mappings, readable from the signal handler without locks.
std::atomic<std::uintptr_t> g_start[kSlots];
std::atomic<std::uintptr_t> g_end[kSlots];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};
bool g_guarded = false;

void OnBusError(int sig, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (std::size_t i = 0; i < kSlots; ++i) {
        const std::uintptr_t start = g_start[i].load(std::memory_order_acquire);
        if (start == 0 || address < start || address >= g_end[i].load(std::memory_order_acquire)) {
            continue;
        }
        const int saved = errno;
        void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        const void* zero =
            ::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        errno = saved;
        if (zero != MAP_FAILED) {
            return; // the access is made again and reads zeros
        }
        break;
    }
    // Not a mapping of ours: what would have happened without this handler.
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(sig, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN &&
               g_previous.sa_handler != nullptr) {
        g_previous.sa_handler(sig);
    } else {
        ::signal(SIGBUS, SIG_DFL); // the access faults again and ends the process as before
    }
}

bool InstallGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        g_guarded = ::sigaction(SIGBUS, &action, &g_previous) == 0;
    });
    return g_guarded;
}

bool Register(const void* address, std::size_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::uintptr_t expected = 0;
        if (g_start[i].load(std::memory_order_relaxed) == 0 &&
            g_end[i].compare_exchange_strong(expected, start + size)) {
            g_start[i].store(start, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void Unregister(const void* address) {
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (g_start[i].load(std::memory_order_relaxed) == start) {
            g_start[i].store(0, std::memory_order_release);
            g_end[i].store(0, std::memory_order_release);
            return;
        }
    }
}

} // namespace

FileContent MapWholeFile(std::string_view path, std::uint64_t maxBytes) {
    const OpenedFile file(std::string(path), maxBytes);
    const int fd = file.Descriptor();
    const std::uint64_t size = file.Size();
    if (!file.Regular() || size < kMinMapBytes || !InstallGuard()) {
        return {};
    }
    void* address = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        return {};
    }
    // The head is read, not taken from the mapping: see FileContent::Head.
    std::array<std::uint8_t, FileContent::kHeadBytes> head{};
    const ssize_t got = ::pread(fd, head.data(), std::min<std::uint64_t>(size, head.size()), 0);
    if (got < 0 || !Register(address, static_cast<std::size_t>(size))) {
        ::munmap(address, static_cast<std::size_t>(size));
        return {};
    }
    return FileContent::Adopt(static_cast<const std::uint8_t*>(address),
                              static_cast<std::size_t>(size),
                              std::span(head.data(), static_cast<std::size_t>(got)));
}

void UnmapWholeFile(const std::uint8_t* address, std::size_t size) {
    Unregister(address);
    ::munmap(const_cast<std::uint8_t*>(address), size);
}

void* AllocatePoolChunk() {
    // Twice the size, so that a chunk aligned to its size lies inside; the rest is given back.
    constexpr std::size_t size = kBlockPoolChunkBytes;
    void* raw =
        ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + size - 1) & ~(std::uintptr_t{size} - 1);
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    if (aligned + size < start + 2 * size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - (aligned + size));
    }
    void* chunk = reinterpret_cast<void*>(aligned);
    // Both are advice: a kernel without transparent huge pages (or with them off) gives 4 KiB
    // pages, one without MADV_POPULATE_WRITE (before 5.14) fills them on first touch.
    ::madvise(chunk, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(chunk, size, MADV_POPULATE_WRITE);
#endif
    return chunk;
}

} // namespace sorvane::platform
