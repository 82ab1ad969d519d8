// SPDX-License-Identifier: MIT
#pragma once
// The clipboard texts of a range of the data grid: the two header rows, then every row of the
// range from top to bottom; the cells of the range's columns left to right, TAB-separated.
// Each header line ends with CR LF; data lines are separated by CR LF with no line break after
// the last.  Plain C++: the cell texts come from a function.
#include "ui/grids/GridColours.h"

#include <functional>
#include <string>

namespace sorvane::ui {

using TCellText = std::function<std::string(int column, int row)>;

// The text for the clipboard; empty for an empty range.
std::string DataGridCopyText(const TGridRect& range, const TCellText& text);
// The same cells as an HTML table (header rows as <th>), so that a paste into a spreadsheet
// keeps them apart; texts are escaped.
std::string DataGridCopyHtml(const TGridRect& range, const TCellText& text);

} // namespace sorvane::ui
