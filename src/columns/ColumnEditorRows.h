// SPDX-License-Identifier: MIT
#pragma once
// The rows of the column set editor: one per catalogue column, in catalogue order, with the
// column's caption and format as edited and its four check boxes.  Loading turns a column set
// into rows; saving turns the rows back into the set, the row order becoming the catalogue
// order and the order inside every selection.
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class TColumn0;
class TColumn;
class TColumns;

struct TColumnEditorRow {
    TColumn* Column = nullptr; // a column of the edited set; not owned
    std::string Title;
    std::string Format;
    bool FixedColumns = false;  // DataFixedColumns; sample columns only
    bool DataColumns = false;   // DataSampleColumns or CompoundColumns
    bool ChromColumns = false;  // ChromFixedColumns; sample columns only
    bool ExportColumns = false; // OutputColumns
};

// Whether the row's column offers the "Fixed columns" and "Chrom columns" boxes (sample columns
// do; compound columns have no box there).
bool HasFixedBoxes(const TColumn0& column);

// One row per column of `set.AllColumns`, in that order.
std::vector<TColumnEditorRow> EditorRowsFromColumns(const TColumns& set);

// Empties the five selections of `set`, then for each row top to bottom moves its column to the
// row's position in AllColumns, takes its title and format, and appends it to the selections its
// boxes name (DataFixedColumns, DataSampleColumns or CompoundColumns, ChromFixedColumns,
// OutputColumns).  Rows must hold columns of `set`.
void ApplyEditorRows(const std::vector<TColumnEditorRow>& rows, TColumns& set);

// Whether the format-pattern engine accepts `pattern` for a value of the column's kind (a
// refused pattern makes every cell of the column read "Format error").
bool FormatPatternAccepted(const TColumn0& column, std::string_view pattern);

} // namespace sorvane
