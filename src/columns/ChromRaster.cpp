// SPDX-License-Identifier: MIT
#include "columns/ChromRaster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sorvane {

namespace {

using i64 = std::int64_t;

// Fixed point of the coordinate across a line: 16 bits of fraction.
constexpr int kFraction = 16;
constexpr i64 kOne = i64(1) << kFraction;

// A half-open clip rectangle in 64 bits.
struct TClip {
    i64 L = 0;
    i64 T = 0;
    i64 R = 0;
    i64 B = 0;
};

bool UsableClip(const TChromPixels& px, TClip& c) {
    c = {px.Clip.Left, px.Clip.Top, px.Clip.Right, px.Clip.Bottom};
    return px.Bits != nullptr && c.L < c.R && c.T < c.B;
}

std::uint32_t& Pixel(const TChromPixels& px, i64 x, i64 y) {
    return px.Bits[static_cast<std::ptrdiff_t>(y) * px.Stride + static_cast<std::ptrdiff_t>(x)];
}

// One pixel per step of the major coordinate m from (m0, n0) up to the step before m1, the minor
// coordinate n in fixed point (its value at the middle of the step where it grows, at the start
// where it shrinks, rounded down); plot(m, n) writes the pixel unless Inside is false and n lies
// outside [nLo, nHi).  Only the steps in [mLo, mHi) are taken.  m0 < m1.
template <bool Inside, class Plot>
void Walk(i64 m0, i64 n0, i64 m1, i64 n1, i64 mLo, i64 mHi, i64 nLo, i64 nHi, Plot plot) {
    const i64 inc = (n1 - n0) * kOne / (m1 - m0);
    const i64 first = Inside ? m0 : std::max(m0, mLo);
    const i64 last = Inside ? m1 - 1 : std::min(m1 - 1, mHi - 1);
    i64 n = n0 * kOne + (inc > 0 ? inc / 2 : 0) + (first - m0) * inc;
    for (i64 m = first; m <= last; ++m, n += inc) {
        const i64 minor = n >> kFraction;
        if (Inside || (minor >= nLo && minor < nHi)) {
            plot(m, minor);
        }
    }
}

// The line from (x0, y0) to (x1, y1) without its lower (right) end: one pixel per row from its
// upper end when it is steeper than 45 degrees, else one per column from its left end.  With
// Inside the caller knows every pixel of it lies in the clip.  The coordinates are within 2^33
// of one another and of the clip, so no product leaves 64 bits.
template <bool Inside>
void Line(const TChromPixels& px, const TClip& c, i64 x0, i64 y0, i64 x1, i64 y1,
          std::uint32_t colour) {
    if (std::abs(y1 - y0) > std::abs(x1 - x0)) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        Walk<Inside>(y0, x0, y1, x1, c.T, c.B, c.L, c.R,
                     [&](i64 y, i64 x) { Pixel(px, x, y) = colour; });
    } else if (x1 != x0) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        Walk<Inside>(x0, y0, x1, y1, c.L, c.R, c.T, c.B,
                     [&](i64 x, i64 y) { Pixel(px, x, y) = colour; });
    }
}

// The steps i in [lo, hi] of a coordinate c0 + s * i (s = +-1) inside [cLo, cHi).
void StepsInside(i64 c0, i64 s, i64 cLo, i64 cHi, i64& lo, i64& hi) {
    if (s > 0) {
        lo = std::max(lo, cLo - c0);
        hi = std::min(hi, cHi - 1 - c0);
    } else {
        lo = std::max(lo, c0 - (cHi - 1));
        hi = std::min(hi, c0 - cLo);
    }
}

bool InsideClip(const TClip& c, i64 left, i64 top, i64 right, i64 bottom) {
    return left >= c.L && right < c.R && top >= c.T && bottom < c.B;
}

} // namespace

void ChromPolyline(const TChromPixels& pixels, const TChromPoint* points, std::size_t n, int dx,
                   int dy, std::uint32_t colour) {
    TClip c;
    if (n == 0 || !UsableClip(pixels, c)) {
        return;
    }
    const auto X = [&](std::size_t i) { return i64(points[i].x) + dx; };
    const auto Y = [&](std::size_t i) { return i64(points[i].y) + dy; };
    i64 left = X(0);
    i64 right = left;
    i64 top = Y(0);
    i64 bottom = top;
    for (std::size_t i = 1; i < n; ++i) {
        left = std::min(left, X(i));
        right = std::max(right, X(i));
        top = std::min(top, Y(i));
        bottom = std::max(bottom, Y(i));
    }
    if (InsideClip(c, left, top, right, bottom)) {
        // A trace lies inside its cell: one test for all its lines.
        for (std::size_t i = 1; i < n; ++i) {
            Line<true>(pixels, c, X(i - 1), Y(i - 1), X(i), Y(i), colour);
        }
        for (std::size_t i = 0; i < std::max<std::size_t>(n - 1, 1); ++i) {
            Pixel(pixels, X(i), Y(i)) = colour;
        }
        return;
    }
    if (right < c.L || left >= c.R || bottom < c.T || top >= c.B) {
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const i64 x0 = X(i - 1);
        const i64 y0 = Y(i - 1);
        const i64 x1 = X(i);
        const i64 y1 = Y(i);
        const i64 l = std::min(x0, x1);
        const i64 r = std::max(x0, x1);
        const i64 t = std::min(y0, y1);
        const i64 b = std::max(y0, y1);
        if (InsideClip(c, l, t, r, b)) {
            Line<true>(pixels, c, x0, y0, x1, y1, colour);
        } else if (r >= c.L && l < c.R && b >= c.T && t < c.B) {
            Line<false>(pixels, c, x0, y0, x1, y1, colour);
        }
    }
    for (std::size_t i = 0; i < std::max<std::size_t>(n - 1, 1); ++i) {
        if (InsideClip(c, X(i), Y(i), X(i), Y(i))) {
            Pixel(pixels, X(i), Y(i)) = colour;
        }
    }
}

void ChromDashedColumn(const TChromPixels& pixels, int x, int y0, int y1, std::uint32_t colour) {
    TClip c;
    if (!UsableClip(pixels, c) || x < c.L || x >= c.R) {
        return;
    }
    // The rows drawn, from the first in the line's direction.
    i64 first = y0;
    i64 count = 1;
    i64 step = 1;
    if (y1 > y0) {
        count = i64(y1) - y0;
    } else if (y1 < y0) {
        first = i64(y0) - 1;
        count = i64(y0) - y1;
        step = -1;
    }
    i64 lo = 0;
    i64 hi = count - 1;
    StepsInside(first, step, c.T, c.B, lo, hi);
    for (i64 k = lo; k <= hi; ++k) {
        if (k % 6 < 4) {
            Pixel(pixels, x, first + step * k) = colour;
        }
    }
}

void ChromFillRect(const TChromPixels& pixels, const TChromRect& r, std::uint32_t colour) {
    TClip c;
    if (!UsableClip(pixels, c)) {
        return;
    }
    const i64 left = std::max<i64>(r.Left, c.L);
    const i64 right = std::min<i64>(r.Right, c.R);
    const i64 top = std::max<i64>(r.Top, c.T);
    const i64 bottom = std::min<i64>(r.Bottom, c.B);
    if (left >= right || top >= bottom) {
        return;
    }
    for (i64 y = top; y < bottom; ++y) {
        std::fill_n(&Pixel(pixels, left, y), right - left, colour);
    }
}

} // namespace sorvane
