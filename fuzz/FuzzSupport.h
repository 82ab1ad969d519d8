// SPDX-License-Identifier: MIT
#pragma once
// Small helpers shared by the fuzz targets.  A target aborts (which libFuzzer records as a crash
// with the input that caused it) when a reader breaks a promise its header makes; exceptions
// other than the documented ones escape and are recorded the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/allocator_interface.h>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::fuzz {

// Aborts with a message when `ok` is false.
inline void Expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// Aborts showing both texts when they differ.
inline void ExpectEqual(std::string_view got, std::string_view want, const char* what) {
    if (got != want) {
        std::fprintf(stderr, "got:  [%.*s]\nwant: [%.*s]\n", static_cast<int>(got.size()),
                     got.data(), static_cast<int>(want.size()), want.data());
        Expect(false, what);
    }
}

inline std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return std::vector<std::uint8_t>(data, data + size);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Reads an integer of type T from `at` in the input, or 0 where the input ends: the control
// values that steer a target's queries live in the input's last bytes.
template <class T> T ValueAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
    T v{};
    if (at < size) {
        std::memcpy(&v, data + at, std::min(sizeof(T), size - at));
    }
    return v;
}

// Heap in use and its peak, counted by the sanitizer's allocation hooks (the fuzz targets run on
// one thread).  A free of memory allocated before the hooks were installed is not counted.
struct HeapCounter {
    std::size_t live = 0;
    std::size_t peak = 0;
};
inline HeapCounter g_heap;

inline void CountMalloc(const volatile void*, std::size_t size) {
    g_heap.live += size;
    g_heap.peak = std::max(g_heap.peak, g_heap.live);
}

inline void CountFree(const volatile void* p) {
    if (p != nullptr) {
        const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(p));
        g_heap.live -= std::min(size, g_heap.live);
    }
}

// Proves that a reader allocates no more than a fixed multiple of its input: the heap that one
// input brings into use at its peak must stay within perByte * size + fixed bytes (the fixed
// part, kFixed unless given, holds what every input needs whatever its size: a column catalogue,
// a log, a scratch path; an interpreter's variables, which its limits bound).
// Binary readers hold the input, a copy and their indexes.  Text readers hold one object per line,
// so a file of empty lines costs up to ~50 bytes of heap per byte for each parsed copy (the INI
// target holds three at once, ~180 bytes per byte for a file of "[a]" lines).
// Checked when the scope ends, on every path out of the target.  With SORVANE_FUZZ_HEAP_REPORT
// set, every input's size and heap peak are printed ("heap <size> <peak>").
inline constexpr std::size_t kBinaryHeapPerByte = 8;
inline constexpr std::size_t kTextHeapPerByte = 256;

class HeapBudget {
  public:
    static constexpr std::size_t kFixed = 1u << 20;

    HeapBudget(std::size_t inputSize, std::size_t perByte, std::size_t fixed = kFixed)
        : inputSize_(inputSize), limit_(perByte * inputSize + fixed), start_(Start()) {}
    ~HeapBudget() {
        const std::size_t used = g_heap.peak - start_;
        static const bool report = std::getenv("SORVANE_FUZZ_HEAP_REPORT") != nullptr;
        if (report) {
            std::fprintf(stderr, "heap %zu %zu\n", inputSize_, used);
        }
        if (used > limit_) {
            std::fprintf(stderr, "heap peak %zu bytes for an input of %zu bytes (limit %zu)\n",
                         used, inputSize_, limit_);
            Expect(false, "a reader allocates at most a fixed multiple of its input");
        }
    }
    HeapBudget(const HeapBudget&) = delete;
    HeapBudget& operator=(const HeapBudget&) = delete;

  private:
    // Installs the hooks once and starts counting the peak from the heap in use now.
    static std::size_t Start() {
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
        Expect(installed, "the allocation hooks are installed");
        g_heap.peak = g_heap.live;
        return g_heap.live;
    }

    const std::size_t inputSize_;
    const std::size_t limit_;
    const std::size_t start_;
};

} // namespace sorvane::fuzz
