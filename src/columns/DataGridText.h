// SPDX-License-Identifier: MIT
#pragma once
// The texts of the data grid without its row-number column: the group header (row 0), the
// captions (row 1) and one row per data file, each cell the Formatted text of its column.
// Columns run: the fixed sample columns, the scrolling sample columns, then for every compound
// of the main set's CompoundNames its band of compound columns.  Reads only what the data
// files hold in memory.
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "model/DataFileList.h"

namespace sorvane {

struct TDataGridText {
    std::vector<std::string> HeaderGroups; // "Sample" over sample columns, else compound names
    std::vector<std::string> Captions;
    std::vector<std::vector<std::string>> Rows;
};

// The columns of the grid in order, each with its compound index (-2 fixed, -1 sample, >= 0).
struct TGridCell {
    const TColumn* Column;
    int iCompound;
};
std::vector<TGridCell> DataGridColumns(const TColumns& set);

TDataGridText BuildDataGridText(const TColumns& set, const TDataFileList& files);

} // namespace sorvane
