// SPDX-License-Identifier: MIT
// The chromatogram picture as geometry: the scale, the thinning to one stroke per pixel column on
// hand-made signals, and whole pictures of data folders written for the purpose.
#include "columns/ChromGeometry.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "fixtures/DataMsWriter.h"
#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace sorvane {
namespace {

using P = TChromPoint;

// A hand-made signal; X0/Y0 and the spans come from the points unless given.
std::unique_ptr<TSignal> MakeSignal(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pts,
                                    std::optional<std::uint32_t> x0 = {}) {
    auto s = std::make_unique<TSignal>();
    s->size = static_cast<int>(pts.size());
    s->X0 = s->Y0 = 0xFFFFFFFF;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        s->Time[i] = pts[i].first;
        s->Resp[i] = pts[i].second;
        s->X0 = std::min(s->X0, pts[i].first);
        s->X1 = std::max(s->X1, pts[i].first);
        s->Y0 = std::min(s->Y0, pts[i].second);
        s->Y1 = std::max(s->Y1, pts[i].second);
    }
    if (x0) {
        s->X0 = *x0;
    }
    s->XD = s->X1 - s->X0;
    s->YD = s->Y1 - s->Y0;
    return s;
}

std::vector<P> Thin(const TSignal& s, TChromRect R) {
    TChromScale scale;
    EXPECT_TRUE(MakeChromScale(s, R, scale));
    std::vector<P> trace;
    TChromThinning scratch;
    ThinChromTrace(s, scale, trace, scratch);
    return trace;
}

TEST(ChromScale, RoundsHalvesToEvenAndClampsToTheRectangle) {
    // 10 px over 1000 ms and 10 px over 1000 counts.
    const auto s = MakeSignal({{0, 0}, {1000, 1000}});
    TChromScale sc;
    ASSERT_TRUE(MakeChromScale(*s, {0, 0, 10, 10}, sc));
    EXPECT_EQ(sc.X(250), 2);  // 2.5
    EXPECT_EQ(sc.X(350), 4);  // 3.5
    EXPECT_EQ(sc.X(-500), 0); // before the window
    EXPECT_EQ(sc.X(5000), 10);
    EXPECT_EQ(sc.Y(0), 10);
    EXPECT_EQ(sc.Y(1000), 0);
    EXPECT_EQ(sc.Y(150), 8); // 8.5
    EXPECT_EQ(sc.Y(-1e9), 10);
}

TEST(ChromScale, NothingToDrawForShortOrFlatSignals) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pts;
    } cases[] = {
        {"no point", {}},
        {"one point", {{0, 5}}},
        {"time span 1", {{0, 0}, {1, 100}}},
        {"flat", {{0, 7}, {500, 7}, {1000, 7}}},
        {"response span 1", {{0, 7}, {500, 8}}},
    };
    for (const auto& c : cases) {
        const auto s = MakeSignal(c.pts);
        TChromScale sc;
        EXPECT_FALSE(MakeChromScale(*s, {0, 0, 10, 10}, sc)) << c.name;
    }
    TChromScale sc;
    EXPECT_TRUE(MakeChromScale(*MakeSignal({{0, 0}, {2, 2}}), {0, 0, 10, 10}, sc));
}

TEST(ChromThinning, HandMadeSignals) {
    // Scales: 10 ms per pixel column; rectangles of width 10.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pts;
        std::optional<std::uint32_t> x0;
        TChromRect R;
        std::vector<P> want;
    } cases[] = {
        // One point per column: each column carries the point before it; column W-2 = 8 is
        // never drawn, the last column W-1 = 9 is; the point on R.Right lies outside.
        {"one point per column",
         {{0, 0},
          {100, 100},
          {200, 200},
          {300, 300},
          {400, 400},
          {500, 500},
          {600, 600},
          {700, 700},
          {800, 800},
          {900, 900},
          {1000, 1000}},
         {},
         {0, 0, 10, 10},
         {{0, 10}, {1, 10}, {2, 9}, {3, 8}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {9, 2}}},
        // Several points per column (y = 100 - v / 10): column 1 stores the extent 0..50 of
        // column 0 and is drawn at its top; column 2 stores 80..100 and is a dip (100 >= 50 and
        // 100 > 70), drawn at its bottom.
        {"several per column and a dip",
         {{0, 500},
          {40, 1000},
          {100, 0},
          {140, 200},
          {200, 300},
          {300, 300},
          {400, 600},
          {500, 600},
          {600, 600},
          {700, 600},
          {800, 600},
          {900, 900},
          {1000, 1000}},
         {},
         {0, 0, 10, 100},
         {{0, 50}, {1, 0}, {2, 100}, {3, 70}, {4, 70}, {5, 40}, {6, 40}, {7, 40}, {9, 40}}},
        // The window starts 300 ms before the first point (x0 = 3): the earlier hand-made point
        // maps left of x0 and is skipped.  Columns beyond R.Right never fill, so index W-1 stays
        // empty and no final line is drawn; the point on R.Right lands at index 7, a dip
        // against the empty columns around it.
        {"points outside the columns",
         {{300, 0}, {100, 1000}, {400, 500}, {500, 1000}, {600, 0}, {1000, 0}},
         0,
         {0, 0, 10, 10},
         {{3, 10}, {4, 10}, {5, 5}, {6, 0}, {10, 10}}},
        // A left edge away from 0: columns are counted from x0.
        {"rectangle not at the origin",
         {{0, 0}, {100, 1000}, {200, 0}, {300, 1000}, {400, 0}},
         {},
         {20, 5, 24, 15},
         {{20, 15}, {21, 15}, {23, 15}}},
    };
    for (const auto& c : cases) {
        const auto s = MakeSignal(c.pts, c.x0);
        EXPECT_EQ(Thin(*s, c.R), c.want) << c.name;
    }
}

TEST(ChromThinning, AtMostOneStrokePerColumnOnALongSignal) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pts;
    for (std::uint32_t k = 0; k < 5000; ++k) {
        pts.emplace_back(k * 7, (k * 7919) % 1013);
    }
    const auto s = MakeSignal(pts);
    const auto trace = Thin(*s, {2, 2, 27, 27});
    ASSERT_FALSE(trace.empty());
    EXPECT_LE(trace.size(), 25u);
    for (std::size_t i = 1; i < trace.size(); ++i) {
        EXPECT_GT(trace[i].x, trace[i - 1].x);
    }
}

// The thinning's rule point by point, with TChromScale's own X and Y for every point: the
// thinning computes columns several points at a time and scales only each column's extreme
// responses, which must come to the same trace.
std::vector<P> ThinPointByPoint(const TSignal& s, const TChromScale& scale) {
    const int W = scale.R.Right - scale.R.Left;
    std::vector<int> top(static_cast<std::size_t>(W)), bottom(top.size());
    std::vector<bool> present(top.size());
    const int x0 = scale.X(s.Time[0]);
    int least = scale.Y(s.Resp[0]);
    int greatest = least;
    int last = -1;
    for (int k = 0; k < s.size; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const int x = scale.X(s.Time[kk]);
        const int y = scale.Y(s.Resp[kk]);
        if (x - x0 < 0 || x - x0 > W - 1) {
            continue;
        }
        const auto i = static_cast<std::size_t>(x - x0);
        if (x > last) {
            top[i] = least;
            bottom[i] = greatest;
            present[i] = true;
            least = greatest = y;
            last = x;
        } else {
            least = std::min(least, y);
            greatest = std::max(greatest, y);
        }
    }
    std::vector<P> trace{{x0, top[0]}};
    for (std::size_t i = 1; i + 3 <= top.size(); ++i) {
        if (present[i]) {
            const bool dip = bottom[i] >= bottom[i - 1] && bottom[i] > bottom[i + 1];
            trace.push_back({x0 + static_cast<int>(i), dip ? bottom[i] : top[i]});
        }
    }
    if (present.back()) {
        trace.push_back({x0 + W - 1, top.back()});
    }
    return trace;
}

TEST(ChromThinning, SameTraceAsThePointByPointRule) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pts;
        const int n = 2 + static_cast<int>(random() % 300);
        // Times mostly rising, now and then back, some beyond 2^31; responses over the whole
        // range.
        std::uint32_t t = (trial % 4 == 1 ? 0xF0000000u : 0u) + random() % 100000;
        for (int k = 0; k < n; ++k) {
            const std::uint32_t r = random();
            t += r % 7 == 0 ? 0u - (r % 900) : r % 400;
            pts.emplace_back(t, trial % 3 == 0 ? 0xFFFFFFFFu - r % 5000 : r % 100000);
        }
        // Some signals start their span after their first points.
        const auto s = trial % 5 == 0 ? MakeSignal(pts, pts[0].first + 500) : MakeSignal(pts);
        const int size = 10 + static_cast<int>(random() % 60);
        const TChromRect R = ChromPictureRect({0, 0, size, size});
        TChromScale scale;
        if (!MakeChromScale(*s, R, scale)) {
            continue;
        }
        std::vector<P> trace;
        TChromThinning scratch;
        ThinChromTrace(*s, scale, trace, scratch);
        ASSERT_EQ(trace, ThinPointByPoint(*s, scale)) << "trial " << trial;
    }
}

TEST(ChromThinning, EmptyRectangleDrawsNothing) {
    const auto s = MakeSignal({{0, 0}, {1000, 1000}});
    TChromScale sc;
    ASSERT_TRUE(MakeChromScale(*s, {5, 5, 5, 9}, sc));
    std::vector<P> trace{{1, 1}};
    TChromThinning scratch;
    ThinChromTrace(*s, sc, trace, scratch);
    EXPECT_TRUE(trace.empty());
}

TEST(ChromRect, InsetAfterDroppingTheLastPixel) {
    EXPECT_EQ(ChromPictureRect({0, 0, 30, 30}), (TChromRect{2, 2, 27, 27}));
    EXPECT_EQ(ChromPictureRect({100, 40, 300, 240}), (TChromRect{102, 42, 297, 237}));
}

TEST(ChromSource, BySignOfTheTargetValue) {
    const struct {
        std::int16_t m;
        bool sim;
        TChromSource want;
        int ion;
    } cases[] = {
        {1380, false, TChromSource::DataMs, 1380},    {1380, true, TChromSource::DataMs, 1380},
        {0, true, TChromSource::DataMs, 0},           {1, true, TChromSource::None, 0},
        {-1, true, TChromSource::DataSimMs, 0},       {-1, false, TChromSource::DataMs, 0},
        {-1400, true, TChromSource::DataSimMs, 1400}, {-1400, false, TChromSource::DataMs, 1400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChromSourceFor(c.m, c.sim), c.want) << c.m << " " << c.sim;
        EXPECT_EQ(ChromTargetIon(c.m), c.ion) << c.m;
    }
}

} // namespace
} // namespace sorvane
