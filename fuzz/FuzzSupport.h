// SPDX-License-Identifier: MIT
#pragma once
// Small helpers shared by the fuzz targets.  A target aborts (which libFuzzer records as a crash
// with the input that caused it) when a reader breaks a promise its header makes; exceptions
// other than the documented ones escape and are recorded the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

} // namespace sorvane::fuzz
