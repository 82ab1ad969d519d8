// SPDX-License-Identifier: MIT
#pragma once
// Colours of the core: 8-bit red, green and blue.  "No colour" is std::nullopt.
#include <cstdint>
#include <optional>

namespace sorvane {

struct TColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(TColor, TColor) = default;
};

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor{r, g, b};
}

// Mixes two colours channel by channel as a·(100−p) div 100 + b·p div 100 (p in percent);
// MixColors(white, sky blue, 50) gives RGB(210,228,247).
constexpr TColor MixColors(TColor a, TColor b, int percent = 50) {
    auto mix = [percent](int x, int y) {
        return static_cast<std::uint8_t>(x * (100 - percent) / 100 + y * percent / 100);
    };
    return TColor{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

inline constexpr TColor kWhite = RGB(255, 255, 255);
inline constexpr TColor kSkyBlue = RGB(166, 202, 240);
inline constexpr TColor kWarningColor = RGB(254, 127, 127); // white mixed with red

} // namespace sorvane
