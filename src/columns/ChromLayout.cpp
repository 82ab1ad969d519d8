// SPDX-License-Identifier: MIT
#include "columns/ChromLayout.h"

#include <algorithm>

namespace sorvane {

// Converts between grid rows and columns and the signals, data files and compounds they show. Rows
// are first split into bands of S rows; FilePosition then turns a band into a file, taking the
// anchored file into account. The two free functions at the end translate selections to and from
// the data grid and ignore the anchor. The results depend only on the arguments and the layout's
// fields, so S must match the number of switched-on signals.
int TChromSwitches::Count() const {
    return static_cast<int>(std::count(On.begin(), On.end(), true));
}

TChromSignal TChromSwitches::SignalOf(int k) const {
    for (int i = 0; i < kChromSignalKinds; ++i) {
        // k counts down only on switched-on signals, because && skips the decrement for the
        // others. With target and Q2 on, k = 1 returns Q2.
        if (On[static_cast<std::size_t>(i)] && k-- == 0) {
            return static_cast<TChromSignal>(i);
        }
    }
    return TChromSignal::Target;
}

int ChromPictureSize(int position) {
    static constexpr int kSizes[] = {20, 30, 50, 80, 120, 200};
    return position >= 1 && position <= 6 ? kSizes[position - 1] : 50;
}

int TChromLayout::RowCount() const {
    return std::max(N * S + 1, 2);
}

int TChromLayout::ColumnCount() const {
    return CF + 1 + std::max(NC, 1);
}

int TChromLayout::CompoundIndex(int column) const {
    if (column >= CF + 1) {
        return column - (CF + 1);
    }
    return column >= 1 ? -2 : -3;
}

int TChromLayout::Band(int row) const {
    return S > 0 && row >= 1 ? (row - 1) / S : -1;
}

int TChromLayout::SubRow(int row) const {
    return S > 0 && row >= 1 ? (row - 1) % S : -1;
}

int TChromLayout::FilePosition(int row, int topRow, int anchor) const {
    const int b = Band(row);
    if (b < 0) {
        return -1;
    }
    int position = b;
    if (anchor >= 0) {
        const int t = (std::max(topRow, 1) - 1) / S;
        // The anchored file moves to the top band and the bands up to its own place shift by one.
        // With five files, anchor 3 and top band 0, bands 0 to 4 show files 3, 0, 1, 2, 4.
        position = b == t ? anchor : (anchor >= b ? b - 1 : b);
    }
    return position >= 0 && position < N ? position : -1;
}

int TChromLayout::SnapTopRow(int newTop, int oldTop) const {
    if (S <= 0 || newTop < 1) {
        return newTop;
    }
    const int a = (newTop - 1) % S;
    if (a == 0) {
        return newTop;
    }
    // With S = 3 bands start at rows 1, 4, 7: moving from 4 to 5 gives 7, moving from 7 to 5 gives
    // 4.
    return newTop > oldTop ? newTop + S - a : newTop - a;
}

} // namespace sorvane

namespace sorvane {

TGridRect ChromRectFromDataGrid(const TChromLayout& layout, int leftCompound, int topRow,
                                int rightCompound, int bottomRow) {
    const int first = layout.CF + 1;
    // Data-grid rows 2 to 3 with S = 3 become rows 1 to 6.
    return {std::max(first + leftCompound, 0), 1 + (topRow - 2) * layout.S,
            std::max(first + rightCompound, 0), (bottomRow - 1) * layout.S};
}

TGridRect DataGridRectFromChrom(int firstPosition, int firstCompound, int lastPosition,
                                int lastCompound, int DF, int DS, int CC) {
    const int bands = DF + 1 + DS;
    const int left = firstCompound >= 0 ? bands + CC * firstCompound : 1;
    const int right = lastCompound >= 0 ? bands + CC * (lastCompound + 1) - 1 : DF + DS;
    // The right edge is raised to the left one, so a right corner on a fixed column cannot invert
    // the rectangle.
    return {left, firstPosition + 2, std::max(right, left), lastPosition + 2};
}

} // namespace sorvane
