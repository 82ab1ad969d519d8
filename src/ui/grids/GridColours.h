// SPDX-License-Identifier: MIT
#pragma once
// The data grid's cell address and colour rule as plain functions (no widgets, no Qt), shared
// by the data grid, the chromatogram grid and the commands.  Grid coordinates: row 0 the group
// header, row 1 the captions, data rows from 2; column 0 the row number, columns 1..DF the fixed
// sample columns, then the scrolling sample columns, then one band of compound columns per
// compound.
#include "columns/Columns.h"
#include "columns/DataCompound.h"
#include "model/Color.h"
#include "model/DataFileList.h"

namespace sorvane {
class TData;
class TReviewList;
} // namespace sorvane

namespace sorvane::ui {

// Compound indices of the cell address besides the compound index proper.
inline constexpr int kSampleCompound = -1;
inline constexpr int kFixedCompound = -2;
inline constexpr int kRowNumberCompound = -3;

// A range of grid cells, both corners included.  An empty rectangle has Right < Left.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;
    bool IsEmpty() const { return Right < Left || Bottom < Top; }
    bool Contains(int column, int row) const {
        return column >= Left && column <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The counts that place every column: DF fixed, DS scrolling sample, CC compound columns per
// band, NC compounds (bands), N data files.
struct TDataGridLayout {
    int DF = 0;
    int DS = 0;
    int CC = 0;
    int NC = 0;
    int N = 0;
    // max(N + 2, 3): an empty data set keeps one empty data row.
    int RowCount() const { return N + 2 > 3 ? N + 2 : 3; }
    // max(NC*CC + DS + DF + 1, DF + 2).
    int ColumnCount() const;
    int FixedColumnCount() const { return DF + 1; }
};
// The layout of `columns` (CompoundNames of its main set) over `data`; all zero without columns.
TDataGridLayout DataGridLayout(const TColumns* columns, const TDataFileList* data);

// What one grid cell stands for.
struct TCellAddress {
    const TColumn* Column = nullptr;    // none for column 0 and beyond the bands
    TDataCompound DataCompound;         // DataFile null outside the data rows
    int iCompound = kRowNumberCompound; // >= 0 compound, -1 sample, -2 fixed, -3 row number
};
// The cell address of grid cell (column, row).  Without columns or data set: no column, no data
// file, index -3.  Pass a row outside the grid when only the column matters.
TCellAddress CellToDataCompound(const TColumns* columns, const TDataFileList* data, int column,
                                int row);

// "Blend": the half-and-half mix, channel by channel a*50 div 100 + b*50 div 100.
constexpr TColor Blend(TColor a, TColor b) {
    return MixColors(a, b, 50);
}

// The kinds whose cells the inline editor may change.
bool IsEditableKind(TGridColumnType type);
// The can-edit rule: the edit switch is on, the cell has a column and a data file whose
// PRE_POST.INI is loaded, and the column is Type, Comment, Level, Reject or Review.
bool CanEditCell(bool editSwitch, const TCellAddress& address);

// What the colour rule needs besides the cell.
struct TGridColourState {
    const TColumns* Columns = nullptr;
    const TData* Data = nullptr; // the data set (its files in grid order); may be null
    const TReviewList* Reviews = nullptr;
    bool EditSwitch = false;
    bool CompoundSelection = false;
    bool PrimaryButtonDown = false;
    TGridRect Selection;
    int CurrentRow = -1;
    int FixedColumns = 1; // columns 0..DF
    int FixedRows = 2;
    TColor ButtonFace = RGB(240, 240, 240); // the system colour, resolved
};

struct TCellColour {
    TColor Background;
    bool BlueBold = false; // a fixed cell of the current row
};

// The eight steps of the colour rule for grid cell (column, row).
TCellColour DataCellColour(const TGridColourState& state, int column, int row);

// Whether any data file of the list is among the load failures / fails the calibration check
// with a loaded results file (the header rules of column 0 and of the Calibrated column).
bool AnyLoadFailure(const TData& data);
bool AnyNeedsRequant(const TData& data);

} // namespace sorvane::ui
