// SPDX-License-Identifier: MIT
#pragma once
// The strokes of chromatogram pictures written straight into 32-bit pixels: a page of the
// chromatogram grid holds thousands of pictures of one-pixel lines, mostly steep, which a
// general stroker draws one pixel span at a time.  The lines come out as a one-pixel cosmetic
// pen draws them (each line of a trace between neighbouring columns as a vertical stroke in the
// column of its upper end), a pixel at a time along the longer axis, the other coordinate in
// fixed point (16 bits of fraction).
//
// Every function writes only inside the clip rectangle of the pixels it is given, whatever the
// coordinates (far outside, or near the limits of int).
#include "columns/ChromGeometry.h"

#include <cstddef>
#include <cstdint>

namespace sorvane {

// A block of 32-bit pixels stored row after row, and the part of it that may be written.
struct TChromPixels {
    std::uint32_t* Bits = nullptr; // pixel (0, 0)
    std::ptrdiff_t Stride = 0;     // pixels from one row to the next
    TChromRect Clip;               // half-open; the caller keeps it inside the block
};

// The lines from each of `n` points to the next, every point moved by (dx, dy).  A line takes
// one pixel per row when it is steeper than 45 degrees, else one per column, from its upper
// (left) end up to the row (column) before its lower (right) end; the other coordinate is the
// line's at the middle of the row (column) where it grows, at its start where it shrinks,
// rounded down.  Then every point but the last, where two lines join; the last point, like the
// end of a flat-capped pen, is left out.  A single point is one pixel.
void ChromPolyline(const TChromPixels& pixels, const TChromPoint* points, std::size_t n, int dx,
                   int dy, std::uint32_t colour);

// A vertical line in column x from row y0 towards row y1, 4 pixels on and 2 off (a dashed
// cosmetic pen): the rows from y0 up to y1 - 1 when it runs down, from y0 - 1 up to y1 when it
// runs up, the dashes counted from the first row drawn; y0 alone when the two are equal.
void ChromDashedColumn(const TChromPixels& pixels, int x, int y0, int y1, std::uint32_t colour);

// The half-open rectangle r.
void ChromFillRect(const TChromPixels& pixels, const TChromRect& r, std::uint32_t colour);

} // namespace sorvane
