// SPDX-License-Identifier: MIT
#include "ChromImage.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace sorvane::cli {

namespace {

// Draws a TChromGeometry either as SVG text or into an RGB raster, and packs a raster as a PNG
// file. Both drawings go in the same order (trace, expected-time line, integration), so later
// strokes cover earlier ones; the error text is written in the SVG only. For PNG, ChromRaster
// plots through Line and TRaster::Set, then PngBytes puts a filter byte before each row, wraps the
// rows with Stored and frames them with Chunk. Colours are 0xRRGGBB throughout.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

// Pixel centres, so that 1-pixel strokes cover whole pixels.
std::string Points(const TChromPoint* p, std::size_t n) {
    std::ostringstream s;
    for (std::size_t i = 0; i < n; ++i) {
        // Pixel (3, 7) becomes "3.5,7.5"; the blank goes before each point but the first.
        s << (i ? " " : "") << p[i].x + 0.5 << "," << p[i].y + 0.5;
    }
    return s.str();
}

// Bresenham, both end points included; a dashed line draws 4 pixels of every 6.
void Line(TRaster& r, TChromPoint a, TChromPoint b, std::uint32_t color, bool dashed) {
    // dy is kept negative so that one error term serves every direction. From (0,0) to (3,1), dx =
    // 3, dy = -1 and err starts at 2, which plots (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (int k = 0;; ++k) {
        // k counts the skipped pixels too, so steps 0-3 are drawn and 4-5 left out, with the first
        // dash starting at a.
        if (!dashed || k % 6 < 4) {
            r.Set(a.x, a.y, color);
        }
        // Tested after plotting: the end point is drawn, and a line whose ends coincide still
        // gives one pixel.
        if (a == b) {
            return;
        }
        // Taken once before either update, so both tests judge the same error; when both pass, the
        // step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.y += sy;
        }
    }
}

// CRC-32 as PNG requires it, one table lookup per byte. The value is inverted on entry and again
// on return, so passing an earlier result as crc continues the sum over further bytes.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Most significant byte first, the order PNG and the zlib checksum use: 0x132 is written as 00 00
// 01 32.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Appends one PNG chunk: length, type, data, CRC. The length counts the data alone while the CRC
// covers type and data, which is why start is taken after the length. The type must have four
// characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t at = 0;
    // Runs at least once, so empty input still gets the final block that a deflate stream needs.
    do {
        // 65535 is the most a stored block's 16-bit length can hold.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement. A 50 x 50 picture has 7550
        // raw bytes (0x1D7E), so its single block starts 01 7E 1D 81 E2.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, which ends a zlib stream. Reducing at each step keeps
    // both sums below 65536, so they fit the two halves of the 32-bit value.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, b << 16 | a);
    return z;
}

} // namespace

void TRaster::Set(int x, int y, std::uint32_t color) {
    // Clips: a line may run outside the picture, and its outer pixels are dropped.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    const auto at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x));
    rgb[at] = static_cast<std::uint8_t>(color >> 16);
    rgb[at + 1] = static_cast<std::uint8_t>(color >> 8);
    rgb[at + 2] = static_cast<std::uint8_t>(color);
}

// Unlike Set, this does not clip: x and y must lie inside the raster.
std::uint32_t TRaster::Get(int x, int y) const {
    const auto at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x));
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
}

std::string ChromSvg(const TChromGeometry& g, int size) {
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << size << " " << size << "\" shape-rendering=\"crispEdges\">\n"
      << "<rect width=\"" << size << "\" height=\"" << size << "\" fill=\"#ffffff\"/>\n";
    const char* trace = g.Qualifier ? "#0000ff" : "#000000";
    if (!g.Trace.empty()) {
        s << "<polyline fill=\"none\" stroke=\"" << trace << "\" stroke-width=\"1\" points=\""
          << Points(g.Trace.data(), g.Trace.size()) << "\"/>\n";
    }
    if (g.RtLineX) {
        const double x = *g.RtLineX + 0.5;
        s << "<line x1=\"" << x << "\" y1=\"" << g.Rect.Bottom + 0.5 << "\" x2=\"" << x
          << "\" y2=\"" << g.Rect.Top + 0.5 << "\" stroke=\""
          << (g.Qualifier ? "#000000" : "#0000ff") << "\" stroke-width=\"1\""
          << " stroke-dasharray=\"4 2\"/>\n";
    }
    if (g.Integration) {
        s << "<polyline fill=\"none\" stroke=\"#ff0000\" stroke-width=\"1\" points=\""
          << Points(g.Integration->data(), 4) << "\"/>\n";
    }
    if (!g.Error.empty()) {
        // y is the text's baseline, so 10 pixels below the top keeps the first line inside the
        // cell. The second tspan sets x again to return to the left edge, and the error is escaped
        // because it lands in markup.
        s << "<text x=\"" << g.Rect.Left << "\" y=\"" << g.Rect.Top + 10
          << "\" font-family=\"sans-serif\" font-size=\"10\">"
          << "<tspan>Debugstep " << g.DebugStep << "</tspan><tspan x=\"" << g.Rect.Left
          << "\" dy=\"12\">" << platform::XmlEscaped(g.Error) << "</tspan></text>\n";
    }
    s << "</svg>\n";
    return s.str();
}

TRaster ChromRaster(const TChromGeometry& g, int size) {
    TRaster r;
    r.width = r.height = size;
    // Filling each channel with 0xFF makes the background white.
    r.rgb.assign(3 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0xFF);
    const std::uint32_t trace = g.Qualifier ? kBlue : kBlack;
    for (std::size_t i = 1; i < g.Trace.size(); ++i) {
        Line(r, g.Trace[i - 1], g.Trace[i], trace, false);
    }
    // One point makes no segment for the loop above, so it is plotted on its own.
    if (g.Trace.size() == 1) {
        r.Set(g.Trace[0].x, g.Trace[0].y, trace);
    }
    if (g.RtLineX) {
        Line(r, {*g.RtLineX, g.Rect.Bottom}, {*g.RtLineX, g.Rect.Top}, g.Qualifier ? kBlack : kBlue,
             true);
    }
    if (g.Integration) {
        const auto& p = *g.Integration;
        for (std::size_t i = 1; i < p.size(); ++i) {
            Line(r, p[i - 1], p[i], kRed, false);
        }
    }
    return r;
}

std::vector<std::uint8_t> PngBytes(const TRaster& r) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(r.width));
    Put32(ihdr, static_cast<std::uint32_t>(r.height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive, no interlace
    Chunk(out, "IHDR", ihdr);
    std::vector<std::uint8_t> raw;
    const auto stride = 3 * static_cast<std::size_t>(r.width);
    raw.reserve((stride + 1) * static_cast<std::size_t>(r.height));
    for (int y = 0; y < r.height; ++y) {
        // PNG expects a filter byte before each row, which makes a row stride + 1 bytes in the raw
        // data.
        raw.push_back(0); // filter: none
        const auto row = r.rgb.begin() + static_cast<std::ptrdiff_t>(stride * std::size_t(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    Chunk(out, "IDAT", Stored(raw));
    Chunk(out, "IEND", {});
    return out;
}

} // namespace sorvane::cli
