// SPDX-License-Identifier: MIT
#pragma once
// The layout of the chromatogram grid: which signals a band shows, which data file a row shows
// (with the anchored file pinned to the topmost visible band), which compound a column shows,
// the picture size of the size track bar, and the snapping of the top row to band starts.
// Plain arithmetic, shared by the window and its tests.
//
// Grid coordinates: row 0 holds the captions; from row 1 on every data file has a band of S rows
// (one per switched-on signal); column 0 holds the band numbers, columns 1 to CF the fixed
// columns, and from CF + 1 on one picture column per compound.
#include "columns/ChromGeometry.h"

#include <array>

namespace sorvane {

// The signal switches of the right-hand panel: target, Q1, Q2, Q3 (target and Q1 on at first).
struct TChromSwitches {
    std::array<bool, kChromSignalKinds> On{true, true, false, false};
    // S: the number of switched-on signals.
    int Count() const;
    // The k-th switched-on signal, counted in the order target, Q1, Q2, Q3 (0 <= k < Count()).
    TChromSignal SignalOf(int k) const;
};

// The picture-size track bar: positions 1 ... 6, starting at 2.
constexpr int kChromSizeFirstPosition = 1;
constexpr int kChromSizeLastPosition = 6;
constexpr int kChromSizeDefaultPosition = 2;
// Picture cell size (width and height) of track bar position 1 ... 6: 20, 30, 50, 80, 120, 200;
// any other position 50.
int ChromPictureSize(int position);

struct TChromLayout {
    int S = 0;  // switched-on signals
    int CF = 0; // fixed columns of the column model's ChromFixedColumns
    int NC = 0; // compounds
    int N = 0;  // data files

    int RowCount() const;    // max(N * S + 1, 2)
    int ColumnCount() const; // CF + 1 + max(NC, 1)
    bool IsFixedColumn(int column) const { return column <= CF; }
    // Compound index of a column: column - (CF + 1) for a picture column, -2 for a fixed column,
    // -3 for column 0.
    int CompoundIndex(int column) const;
    // Band of a data row, -1 for row 0 or when S is 0.
    int Band(int row) const;
    // The sub-row of a data row within its band, 0 ... S - 1 (-1 for row 0 or S 0).
    int SubRow(int row) const;
    // Position in the data set of the file that `row` shows with `topRow` the topmost visible
    // scrolling row and `anchor` the anchored file's position (-1 for none): the anchored file
    // in the top band, every other band b position b - 1 when anchor >= b, else b.  -1 when no
    // file (row 0, S 0, or a position outside 0 ... N - 1).
    int FilePosition(int row, int topRow, int anchor) const;
    // The top row after the view's top row moved from `oldTop` to `newTop`: moved down into a
    // band, the start of the next band; moved up, the start of the band.  Unchanged when S is 0.
    int SnapTopRow(int newTop, int oldTop) const;
    // First and last grid row of the band of data-set position `position` (ignoring the anchor).
    int FirstRowOf(int position) const { return 1 + position * S; }
    int LastRowOf(int position) const { return (position + 1) * S; }
};

} // namespace sorvane

namespace sorvane {

// A rectangle of grid cells, inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

// The chromatogram rectangle of a data-grid selection (compound indexes and data-grid rows, the
// first data row being 2): the whole bands of the selected data files, ignoring the anchor.  A
// negative compound index lands on a fixed column.
TGridRect ChromRectFromDataGrid(const TChromLayout& layout, int leftCompound, int topRow,
                                int rightCompound, int bottomRow);

// The data-grid rectangle of a chromatogram selection from the data-set positions and compound
// indexes of its corners, for a data grid of DF fixed sample columns, DS scrolling sample columns
// and bands of CC compound columns: rows position + 2, columns from the first column of the first
// compound's band to the last column of the second's.  A corner outside the compound columns (a
// fixed column of this grid) takes the first data-grid column (left) or the last sample column
// (right).
TGridRect DataGridRectFromChrom(int firstPosition, int firstCompound, int lastPosition,
                                int lastCompound, int DF, int DS, int CC);

} // namespace sorvane
