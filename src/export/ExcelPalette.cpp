// SPDX-License-Identifier: MIT
#include "export/ExcelPalette.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sorvane {

namespace {

// Translates between palette indices and RGB colours by way of one table, whose entry 0 belongs to
// index 8. The search for the nearest colour goes through the checked lookup, so the offset is
// applied in one place.
constexpr std::array<std::uint32_t, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56-63
};

} // namespace

TColor PaletteColor(int index) {
    if (index < kFirstPaletteIndex || index > kLastPaletteIndex) {
        throw std::out_of_range("palette index " + std::to_string(index) + " is not in 8..63");
    }
    // Each entry is 0xRRGGBB, and the casts keep the low eight bits of each shift. Index 24 reads
    // entry 16, 0x9999FF, and gives red 0x99, green 0x99, blue 0xFF.
    const std::uint32_t rgb = kPalette[static_cast<std::size_t>(index - kFirstPaletteIndex)];
    return RGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb));
}

int NearestPaletteColor(TColor colour) {
    int best = kFirstPaletteIndex;
    long bestDistance = -1;
    for (int i = kFirstPaletteIndex; i <= kLastPaletteIndex; ++i) {
        const TColor p = PaletteColor(i);
        const long dr = long{p.r} - colour.r;
        const long dg = long{p.g} - colour.g;
        const long db = long{p.b} - colour.b;
        const long distance = dr * dr + dg * dg + db * db;
        // A negative best distance means nothing has been compared yet. The strict comparison
        // keeps the lower of two equal entries: pure blue is at 12 and 39, and 12 is returned.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace sorvane
