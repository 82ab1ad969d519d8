// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>

#include "export/ExcelPalette.h"

namespace sorvane {
namespace {

// Checks the lookup from an RGB colour to a palette index and back. Fixed colours come first with
// their expected index, then a round trip through the whole index range, then the two indexes just
// outside it, which must throw.
TEST(ExcelPalette, NearestStandardColour) {
    const std::pair<TColor, int> cases[] = {
        {RGB(0, 0, 0), 8},        {RGB(255, 255, 255), 9},
        {RGB(250, 10, 0), 10},    {RGB(0, 0, 128), 18}, // also at 32: the lower index wins
        {RGB(254, 127, 127), 29},                       // the warning colour
        {RGB(210, 228, 247), 31},                       // selection colour mixed with white
        {RGB(51, 51, 51), 63},
    };
    for (const auto& [colour, index] : cases) {
        EXPECT_EQ(NearestPaletteColor(colour), index)
            << int{colour.r} << "," << int{colour.g} << "," << int{colour.b};
    }
    // Compares colours, not indexes, because the palette repeats some: index 32 holds RGB(0, 0,
    // 128), which maps back to 18.
    for (int i = kFirstPaletteIndex; i <= kLastPaletteIndex; ++i) {
        EXPECT_EQ(PaletteColor(NearestPaletteColor(PaletteColor(i))), PaletteColor(i)) << i;
    }
    EXPECT_THROW(PaletteColor(7), std::out_of_range);
    EXPECT_THROW(PaletteColor(64), std::out_of_range);
}

} // namespace
} // namespace sorvane
