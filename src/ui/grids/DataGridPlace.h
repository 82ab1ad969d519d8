// SPDX-License-Identifier: MIT
#pragma once
// Where the analyst's selection of the data grid is, by data file rather than by row number, so
// that it can be put back on the same data files after the rows moved (a refresh of the same
// data set that re-sorted them, a sort); and the place a new data set starts at.
#include <string>
#include <vector>

namespace sorvane::ui {

class DataGrid;

struct TDataGridPlace {
    // False when the current cell is not on a data file (nothing to keep).
    bool Valid = false;
    std::string CurrentFile; // TDataFile::FileName of the current cell's row
    int CurrentColumn = -1;
    std::vector<std::string> RangeFiles; // the range's rows, top to bottom
    int Left = -1;
    int Right = -1;
    int ColumnCount = 0; // of the grid when taken: columns are kept only when it is unchanged
};

// The current cell and the range selection of `grid` by data file.
TDataGridPlace TakePlace(const DataGrid& grid);

// Puts the current cell on the same data file and column, and the range on the same data files
// when their rows are still one block (else the range is the current cell alone).  False, with
// nothing changed, when the place is not valid, its current data file is gone or the number of
// columns changed.
bool RestorePlace(DataGrid& grid, const TDataGridPlace& place);

// The current cell and the range to the first scrolling cell: the first data row, the first
// column after the fixed ones.
void SelectFirstScrollingCell(DataGrid& grid);

} // namespace sorvane::ui
