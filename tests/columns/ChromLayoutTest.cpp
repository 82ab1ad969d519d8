// SPDX-License-Identifier: MIT
// The chromatogram grid's layout: signals of the sub-rows, sizes, the anchor mapping and the
// snapping of the top row to band starts.
#include "columns/ChromLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane {
namespace {

using S = TChromSignal;

TChromSwitches Switches(bool t, bool q1, bool q2, bool q3) {
    TChromSwitches s;
    s.On = {t, q1, q2, q3};
    return s;
}

TEST(ChromLayout, SubRowsHoldTheSwitchedOnSignalsInOrder) {
    const struct {
        const char* name;
        TChromSwitches on;
        std::vector<S> rows;
    } cases[] = {
        {"defaults: target and Q1", TChromSwitches{}, {S::Target, S::Q1}},
        {"only Q3", Switches(false, false, false, true), {S::Q3}},
        {"target, Q1 and Q3", Switches(true, true, false, true), {S::Target, S::Q1, S::Q3}},
        {"all four", Switches(true, true, true, true), {S::Target, S::Q1, S::Q2, S::Q3}},
        {"all off", Switches(false, false, false, false), {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.on.Count(), static_cast<int>(c.rows.size())) << c.name;
        for (int k = 0; k < c.on.Count(); ++k) {
            EXPECT_EQ(c.on.SignalOf(k), c.rows[static_cast<std::size_t>(k)]) << c.name << k;
        }
    }
}

TEST(ChromLayout, PictureSizeOfTheTrackBar) {
    const int want[] = {50, 20, 30, 50, 80, 120, 200, 50};
    for (int position = 0; position <= 7; ++position) {
        EXPECT_EQ(ChromPictureSize(position), want[position]) << position;
    }
    EXPECT_EQ(ChromPictureSize(-1), 50);
}

TEST(ChromLayout, CountsAndColumns) {
    const TChromLayout empty{0, 1, 0, 0};
    EXPECT_EQ(empty.RowCount(), 2);
    EXPECT_EQ(empty.ColumnCount(), 3);
    const TChromLayout all{0, 1, 10, 8}; // all switches off keeps one empty row
    EXPECT_EQ(all.RowCount(), 2);
    EXPECT_EQ(all.FilePosition(1, 1, -1), -1);
    const TChromLayout l{3, 2, 4, 5};
    EXPECT_EQ(l.RowCount(), 16);
    EXPECT_EQ(l.ColumnCount(), 7);
    EXPECT_EQ(l.CompoundIndex(0), -3);
    EXPECT_EQ(l.CompoundIndex(2), -2);
    EXPECT_EQ(l.CompoundIndex(3), 0);
    EXPECT_EQ(l.CompoundIndex(6), 3);
    EXPECT_EQ(l.SubRow(1), 0);
    EXPECT_EQ(l.SubRow(3), 2);
    EXPECT_EQ(l.SubRow(4), 0);
    EXPECT_EQ(l.Band(6), 1);
    EXPECT_EQ(l.FirstRowOf(2), 7);
    EXPECT_EQ(l.LastRowOf(2), 9);
}

TEST(ChromLayout, AnchorPinnedToTheTopBand) {
    const TChromLayout l{2, 1, 3, 10};
    const struct {
        const char* name;
        int topRow;
        int anchor;
        std::vector<int> bands; // positions shown by bands 0, 1, ...
    } cases[] = {
        {"no anchor", 1, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"anchor 5 at the top", 1, 5, {5, 0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"anchor 0 at the top", 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"anchor 9 at the top", 1, 9, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Scrolled to band 3: the anchor shows there and position 2 (band 3's own) is hidden.
        {"anchor 5 scrolled to band 3", 7, 5, {-1, 0, 1, 5, 3, 4, 6, 7, 8, 9}},
        // Scrolled past the anchor: position 7, whose place is the top band, is hidden.
        {"anchor 2 scrolled to band 7", 15, 2, {-1, 0, 1, 3, 4, 5, 6, 2, 8, 9}},
    };
    for (const auto& c : cases) {
        for (std::size_t b = 0; b < c.bands.size(); ++b) {
            const int row = l.FirstRowOf(static_cast<int>(b));
            EXPECT_EQ(l.FilePosition(row, c.topRow, c.anchor), c.bands[b]) << c.name << " " << b;
            EXPECT_EQ(l.FilePosition(row + 1, c.topRow, c.anchor), c.bands[b]) << c.name;
        }
    }
    EXPECT_EQ(l.FilePosition(0, 1, 5), -1);
    EXPECT_EQ(l.FilePosition(21, 1, -1), -1); // beyond the last band
}

TEST(ChromLayout, TheTopRowSnapsToBandStarts) {
    const TChromLayout l{3, 1, 3, 10};
    const struct {
        int newTop;
        int oldTop;
        int want;
    } cases[] = {
        {2, 1, 4},             // one row down from a band start: the next band start
        {3, 1, 4},  {4, 1, 4}, // already a band start
        {6, 7, 4},             // one row up: the start of the band
        {5, 10, 4}, {9, 3, 10}, {1, 4, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(l.SnapTopRow(c.newTop, c.oldTop), c.want) << c.newTop << " from " << c.oldTop;
    }
    const TChromLayout none{0, 1, 3, 10};
    EXPECT_EQ(none.SnapTopRow(2, 1), 2);
}

} // namespace
} // namespace sorvane

namespace sorvane {
namespace {

TEST(ChromLayout, SelectionMirroredBetweenTheGrids) {
    const TChromLayout l{2, 1, 10, 8};
    // Data rows 3 ... 4 (positions 1 and 2), compounds 2 ... 4: bands 1 and 2 whole.
    EXPECT_EQ(ChromRectFromDataGrid(l, 2, 3, 4, 4), (TGridRect{4, 3, 6, 6}));
    // A selection starting in a sample column lands on a fixed column.
    EXPECT_EQ(ChromRectFromDataGrid(l, -1, 2, 0, 2).Left, 1);
    // DF 1, DS 3, CC 5: band c starts at column 5 + 5c.
    EXPECT_EQ(DataGridRectFromChrom(1, 2, 2, 4, 1, 3, 5), (TGridRect{15, 3, 29, 4}));
    EXPECT_EQ(DataGridRectFromChrom(0, 0, 0, 0, 1, 3, 5), (TGridRect{5, 2, 9, 2}));
    // From a fixed column of the chromatogram grid: the sample columns.
    EXPECT_EQ(DataGridRectFromChrom(0, -2, 3, -2, 1, 3, 5), (TGridRect{1, 2, 4, 5}));
}

} // namespace
} // namespace sorvane
