// SPDX-License-Identifier: MIT
#pragma once
// A chromatogram picture written as a file without a window system: SVG as text, PNG from a
// small raster of the same geometry (1-pixel lines, the dashed line 4 on / 2 off as the window
// draws it).  The PNG is stored uncompressed (deflate "stored" blocks): pictures are small and
// nothing beyond the standard library is needed.
#include "columns/ChromGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::cli {

// SVG of a cell of `size` x `size` pixels: white background, the trace (black, blue for a
// qualifier), the dashed expected-time line (blue for the target, black for a qualifier), the
// red integration, and the error text when there is one.
std::string ChromSvg(const TChromGeometry& g, int size);

// RGB pixels, row by row from the top.
struct TRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    void Set(int x, int y, std::uint32_t color);
    std::uint32_t Get(int x, int y) const;
};
TRaster ChromRaster(const TChromGeometry& g, int size);
// A PNG file (8-bit RGB, no interlace) of the raster.
std::vector<std::uint8_t> PngBytes(const TRaster& r);

} // namespace sorvane::cli
