// SPDX-License-Identifier: MIT
// The strokes of chromatogram pictures written straight into pixels: hand-drawn expectations of
// lines in every direction (as a one-pixel cosmetic pen draws them), the dashed line, fills,
// clipping (nothing written outside the clip, whatever the coordinates) and the same pixels
// whether a picture is drawn whole or piece by piece under smaller clips.
#include "columns/ChromRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace sorvane {
namespace {

using P = TChromPoint;

constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kGuard = 0x12345678;

// A picture of w x h pixels inside a guard band of `g` pixels on every side: what is written
// into the band was written outside the clip.
struct TCanvas {
    int w;
    int h;
    int g;
    std::vector<std::uint32_t> all;

    TCanvas(int width, int height, int guard = 8) : w(width), h(height), g(guard) {
        all.assign(static_cast<std::size_t>((w + 2 * g) * (h + 2 * g)), kGuard);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                At(x, y) = kPaper;
            }
        }
    }
    std::uint32_t& At(int x, int y) {
        return all[static_cast<std::size_t>((y + g) * (w + 2 * g) + x + g)];
    }
    TChromPixels Pixels(TChromRect clip) { return {&At(0, 0), w + 2 * g, clip}; }
    TChromPixels Pixels() { return Pixels({0, 0, w, h}); }
    // The picture as rows of '#' (ink) and '.' (paper); other colours as '?'.
    std::string Art() {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = At(x, y);
                s += c == kInk ? '#' : c == kPaper ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }
    bool GuardIntact() const {
        for (int y = -g; y < h + g; ++y) {
            for (int x = -g; x < w + g; ++x) {
                const bool inside = x >= 0 && x < w && y >= 0 && y < h;
                const auto i = static_cast<std::size_t>((y + g) * (w + 2 * g) + x + g);
                if (!inside && all[i] != kGuard) {
                    return false;
                }
            }
        }
        return true;
    }
};

std::string Join(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) {
        s += r;
        s += '\n';
    }
    return s;
}

struct PolylineCase {
    const char* name;
    std::vector<P> points;
    std::string art; // 8 x 12
};

class ChromPolylineTest : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(ChromPolylineTest, DrawsThePixelsOfAOnePixelPen) {
    const PolylineCase& c = GetParam();
    TCanvas canvas(8, 12);
    ChromPolyline(canvas.Pixels(), c.points.data(), c.points.size(), 0, 0, kInk);
    EXPECT_EQ(canvas.Art(), c.art) << c.name;
    EXPECT_TRUE(canvas.GuardIntact());
}

// The rows of the expected pictures: a flat line leaves out its right end, a steep one its lower
// end (the joints are drawn as points), the last point of all is left out.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChromPolylineTest,
    ::testing::Values(
        PolylineCase{
            "flat, to the right",
            {{1, 1}, {6, 1}},
            Join({"........", ".#####..", "........", "........", "........", "........",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "flat, to the left: the line from its left end, its start as a point",
            {{6, 1}, {1, 1}},
            Join({"........", ".######.", "........", "........", "........", "........",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "flat, then down: the corner joins them",
            {{1, 1}, {6, 1}, {6, 5}},
            Join({"........", ".######.", "......#.", "......#.", "......#.", "........",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "steep down: the column changes where the line crosses it",
            {{1, 1}, {3, 10}},
            Join({"........", ".#......", ".#......", ".#......", ".#......", ".#......",
                  "..#.....", "..#.....", "..#.....", "..#.....", "........", "........"})},
        PolylineCase{
            "steep up: from its upper end, the start point drawn as a point",
            {{1, 10}, {3, 1}},
            Join({"........", "...#....", "..#.....", "..#.....", "..#.....", "..#.....",
                  ".#......", ".#......", ".#......", ".#......", ".#......", "........"})},
        PolylineCase{
            "a trace of neighbouring columns: a vertical stroke in each",
            {{1, 1}, {2, 10}, {3, 2}, {4, 11}, {5, 5}},
            Join({"........", ".#......", ".#.#....", ".###....", ".###....", ".###.#..",
                  ".####...", ".####...", ".####...", ".####...", "..###...", "....#..."})},
        PolylineCase{
            "diagonal: one pixel per column",
            {{1, 1}, {6, 6}},
            Join({"........", ".#......", "..#.....", "...#....", "....#...", ".....#..",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "a single point is one pixel",
            {{3, 4}},
            Join({"........", "........", "........", "........", "...#....", "........",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "no points, nothing",
            {},
            Join({"........", "........", "........", "........", "........", "........",
                  "........", "........", "........", "........", "........", "........"})},
        PolylineCase{
            "a line of no length joins nothing",
            {{2, 2}, {2, 2}},
            Join({"........", "........", "..#.....", "........", "........", "........",
                  "........", "........", "........", "........", "........", "........"})}),
    [](const ::testing::TestParamInfo<PolylineCase>& info) {
        return "case" + std::to_string(info.index);
    });

// Points far outside, near the limits of int, and moved by offsets that would overflow int:
// only pixels inside the clip are written, and a line through the clip still shows there.
TEST(ChromRasterTest, NothingIsWrittenOutsideTheClipWhateverTheCoordinates) {
    struct Case {
        const char* name;
        std::vector<P> points;
        int dx;
        int dy;
        bool inkInside;
    } cases[] = {
        {"wholly left of the clip", {{-50, 3}, {-2, 9}}, 0, 0, false},
        {"wholly below the clip", {{1, 40}, {30, 13}}, 0, 0, false},
        {"steep through the clip", {{4, -100}, {5, 100}}, 0, 0, true},
        {"steep, past the clip's left side", {{-10, 0}, {12, 30}}, 0, 0, false},
        {"steep, into the clip through its side", {{-5, 0}, {15, 25}}, 0, 0, true},
        {"flat, above the clip", {{0, -10}, {30, 12}}, 0, 0, false},
        {"flat, into the clip through its top", {{0, -3}, {30, 12}}, 0, 0, true},
        {"flat through the clip", {{-100, 4}, {100, 6}}, 0, 0, true},
        {"ends at the limits of int", {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, 0, 0, true},
        {"flat from the limits of int", {{INT_MIN, 5}, {INT_MAX, 6}}, 0, 0, true},
        {"steep from the limits of int", {{3, INT_MIN}, {4, INT_MAX}}, 0, 0, true},
        {"offsets beyond int",
         {{INT_MAX - 1, INT_MAX - 1}, {INT_MAX, INT_MAX}},
         INT_MAX,
         INT_MAX,
         false},
        {"moved back into the clip", {{INT_MIN + 3, 2}, {INT_MIN + 3, 9}}, INT_MAX, 0, true},
        {"a point outside", {{8, 3}}, 0, 0, false},
        {"a point left of the clip by an offset", {{3, 3}}, -4, 0, false},
    };
    for (const Case& c : cases) {
        TCanvas canvas(8, 12);
        // The clip is the whole picture; the guard band around it must stay as it is.
        ChromPolyline(canvas.Pixels(), c.points.data(), c.points.size(), c.dx, c.dy, kInk);
        EXPECT_TRUE(canvas.GuardIntact()) << c.name;
        EXPECT_EQ(canvas.Art().find('#') != std::string::npos, c.inkInside) << c.name;
    }
}

// A paint event redraws only part of a cell: the lines must come out the same whichever part
// of them a clip lets through.
TEST(ChromRasterTest, PiecesUnderSmallerClipsMakeTheWholePicture) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<P> points;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            points.push_back(
                {static_cast<int>(random() % 40) - 5, static_cast<int>(random() % 40) - 5});
        }
        TCanvas whole(30, 30);
        ChromPolyline(whole.Pixels(), points.data(), points.size(), 0, 0, kInk);
        TCanvas pieces(30, 30);
        const int cx = 1 + static_cast<int>(random() % 28);
        const int cy = 1 + static_cast<int>(random() % 28);
        for (const TChromRect clip : {TChromRect{0, 0, cx, cy}, TChromRect{cx, 0, 30, cy},
                                      TChromRect{0, cy, cx, 30}, TChromRect{cx, cy, 30, 30}}) {
            ChromPolyline(pieces.Pixels(clip), points.data(), points.size(), 0, 0, kInk);
        }
        ASSERT_EQ(pieces.Art(), whole.Art()) << "trial " << trial;
        ASSERT_TRUE(whole.GuardIntact());
        ASSERT_TRUE(pieces.GuardIntact());
    }
}

TEST(ChromRasterTest, DashedColumnDrawsFourOnTwoOffFromItsStart) {
    struct Case {
        const char* name;
        int y0;
        int y1;
        const char* column; // rows 0..12 of column 1
    } cases[] = {
        // Up from row 13 to row 1, as the expected-time line runs: rows 12 down to 1, the dashes
        // counted from row 12.
        {"up", 13, 1, "...####..####"},
        {"down", 1, 13, ".####..####.."},
        {"one row up", 5, 4, "....#........"},
        {"no length", 6, 6, "......#......"},
        {"beyond the clip", 40, -30, "####..####..#"},
    };
    for (const Case& c : cases) {
        TCanvas canvas(3, 13);
        ChromDashedColumn(canvas.Pixels(), 1, c.y0, c.y1, kInk);
        std::string column;
        for (int y = 0; y < 13; ++y) {
            column += canvas.At(1, y) == kInk ? '#' : '.';
            EXPECT_EQ(canvas.At(0, y), kPaper) << c.name;
            EXPECT_EQ(canvas.At(2, y), kPaper) << c.name;
        }
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_TRUE(canvas.GuardIntact()) << c.name;
    }
    TCanvas canvas(3, 13);
    ChromDashedColumn(canvas.Pixels(), 3, 12, 0, kInk); // right of the clip
    ChromDashedColumn(canvas.Pixels(), -1, 12, 0, kInk);
    ChromDashedColumn(canvas.Pixels(), 1, INT_MIN, INT_MAX, kInk);
    ChromDashedColumn(canvas.Pixels(), 1, INT_MAX, INT_MIN, kInk);
    EXPECT_TRUE(canvas.GuardIntact());
}

TEST(ChromRasterTest, FillKeepsToTheRectangleAndTheClip) {
    struct Case {
        const char* name;
        TChromRect r;
        TChromRect clip;
        int filled;
    } cases[] = {
        {"inside", {1, 1, 4, 3}, {0, 0, 6, 5}, 6},
        {"cut by the clip", {-3, -3, 30, 30}, {1, 2, 3, 4}, 4},
        {"empty rectangle", {4, 4, 4, 9}, {0, 0, 6, 5}, 0},
        {"inverted rectangle", {5, 4, 1, 1}, {0, 0, 6, 5}, 0},
        {"empty clip", {0, 0, 6, 5}, {3, 3, 3, 3}, 0},
        {"limits of int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 6, 5}, 30},
    };
    for (const Case& c : cases) {
        TCanvas canvas(6, 5);
        ChromFillRect(canvas.Pixels(c.clip), c.r, kInk);
        const std::string art = canvas.Art();
        EXPECT_EQ(std::count(art.begin(), art.end(), '#'), c.filled) << c.name;
        EXPECT_TRUE(canvas.GuardIntact()) << c.name;
    }
}

TEST(ChromRasterTest, NoPixelsNoDrawing) {
    const P points[] = {{0, 0}, {5, 5}};
    const TChromPixels none{nullptr, 10, {0, 0, 10, 10}};
    ChromPolyline(none, points, 2, 0, 0, kInk);
    ChromDashedColumn(none, 1, 9, 0, kInk);
    ChromFillRect(none, {0, 0, 10, 10}, kInk);
    SUCCEED();
}

} // namespace
} // namespace sorvane
