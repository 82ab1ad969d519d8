// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridPlace.h"

#include "ui/grids/DataGrid.h"

#include "model/Data.h"
#include "model/DataFile.h"

#include <algorithm>

namespace sorvane::ui {

namespace {

// Translates the grid's selection between row numbers and data file names, so it can be found
// again after the rows have moved. TakePlace reads the names while the old row order still stands;
// RestorePlace looks them up in the data set the model holds later and selects the rows found.
// Both rely on the data set's order being the row order, with position 0 at row 2.
constexpr int kFirstDataRow = 2;

// The data file of grid row `row`, or null for header and empty rows.
const TDataFile* FileOfRow(const DataGrid& grid, int row) {
    const TData* data = grid.gridModel()->dataSet();
    const int position = row - kFirstDataRow;
    if (data == nullptr || position < 0 || position >= static_cast<int>(data->size())) {
        return nullptr;
    }
    return (*data)[static_cast<std::size_t>(position)];
}

// The grid row of the data file named `file`, or -1.
int RowOfFile(const DataGrid& grid, const std::string& file) {
    const TData* data = grid.gridModel()->dataSet();
    if (data == nullptr) {
        return -1;
    }
    // Linear search, so the first file with this name wins.
    for (std::size_t i = 0; i < data->size(); ++i) {
        if ((*data)[i]->FileName == file) {
            return static_cast<int>(i) + kFirstDataRow;
        }
    }
    return -1;
}

void Select(DataGrid& grid, int currentRow, int currentColumn, int top, int left, int bottom,
            int right) {
    const DataGridModel& model = *grid.gridModel();
    QItemSelectionModel& selection = *grid.selectionModel();
    const QModelIndex current = model.index(currentRow, currentColumn);
    // NoUpdate moves the current cell without touching the selection, so it may lie anywhere
    // inside the range; the next call then replaces the old range.
    selection.setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection.select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                     QItemSelectionModel::ClearAndSelect);
}

} // namespace

TDataGridPlace TakePlace(const DataGrid& grid) {
    TDataGridPlace place;
    const QModelIndex current = grid.currentIndex();
    const TDataFile* file = current.isValid() ? FileOfRow(grid, current.row()) : nullptr;
    if (file == nullptr) {
        return place;
    }
    place.Valid = true;
    place.CurrentFile = file->FileName;
    place.CurrentColumn = current.column();
    place.ColumnCount = grid.gridModel()->columnCount();
    const TGridRange rect = grid.selectionRect();
    place.Left = rect.Left;
    place.Right = rect.Right;
    // Header rows and rows past the last file yield null and are skipped: a range over rows 0 to 3
    // keeps only the files of rows 2 and 3.
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        if (const TDataFile* f = FileOfRow(grid, row)) {
            place.RangeFiles.push_back(f->FileName);
        }
    }
    return place;
}

bool RestorePlace(DataGrid& grid, const TDataGridPlace& place) {
    if (!place.Valid || grid.gridModel()->columnCount() != place.ColumnCount) {
        return false;
    }
    const int currentRow = RowOfFile(grid, place.CurrentFile);
    if (currentRow < 0) {
        return false;
    }
    std::vector<int> rows;
    for (const std::string& file : place.RangeFiles) {
        rows.push_back(RowOfFile(grid, file));
    }
    // A re-sort may have permuted the rows, and a missing file's -1 sorts to the front, where one
    // test finds it. Rows 5, 3, 4 become 3, 4, 5 and 5 - 3 + 1 = 3 matches the size, so they are a
    // block. Rows 3, 3, 5 pass that sum too, hence the separate check for duplicates.
    std::sort(rows.begin(), rows.end());
    const bool block = !rows.empty() && rows.front() >= 0 &&
                       rows.back() - rows.front() + 1 == static_cast<int>(rows.size()) &&
                       std::adjacent_find(rows.begin(), rows.end()) == rows.end() &&
                       currentRow >= rows.front() && currentRow <= rows.back();
    if (block) {
        Select(grid, currentRow, place.CurrentColumn, rows.front(), place.Left, rows.back(),
               place.Right);
    } else {
        Select(grid, currentRow, place.CurrentColumn, currentRow, place.CurrentColumn, currentRow,
               place.CurrentColumn);
    }
    return true;
}

void SelectFirstScrollingCell(DataGrid& grid) {
    const DataGridModel& model = *grid.gridModel();
    if (model.rowCount() <= kFirstDataRow || model.columnCount() == 0) {
        return;
    }
    // When the fixed columns take up the whole grid, the last column is used instead.
    const int column = std::min(grid.frozenColumns(), model.columnCount() - 1);
    Select(grid, kFirstDataRow, column, kFirstDataRow, column, kFirstDataRow, column);
}

} // namespace sorvane::ui
