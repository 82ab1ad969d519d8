// SPDX-License-Identifier: MIT
#pragma once
// The texts of the data grid without its row-number column: the group header (row 0), the
// captions (row 1) and one row per data file, each cell the Formatted text of its column.
// Columns run: the fixed sample columns, the scrolling sample columns, then for every compound
// of the main set's CompoundNames its band of compound columns.  Reads only what the data
// files hold in memory.
#include <optional>
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "model/Color.h"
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

// The colour a data cell takes from its value (before selections, edit marks and the mixing with
// white): red for an outdated calibration in the Calibrated column; red, orange or lime by the
// qualifier status in the Qcs and Q columns (not manually integrated) and the MI column
// (manually integrated, not deleted); lime for a deleted compound in the D column; the review
// mark's colour in the Review and FinalR columns.  `def` when no rule applies.  `marks` may be
// null.  Reads only what is in memory.
std::optional<TColor> ValueMarkColor(const TColumn& column, const TDataCompound& dc,
                                     const TReviewList* marks, std::optional<TColor> def);

} // namespace sorvane
