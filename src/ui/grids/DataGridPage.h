// SPDX-License-Identifier: MIT
#pragma once
// Puts the data grid on the main window's "Data" page and the compound finder in its place, and
// keeps the grid in step with the window: rebuilt after every refresh of the data set (a new
// data set starts at the first scrolling cell, a refresh of the same one keeps the selection on
// its data files), emptied before the data set goes, the "Edit (F2)" switch and the chromatogram
// signal switches followed, "Copy" reachable from the whole window.
namespace sorvane::ui {

class DataGrid;
class TfmMain;

// The grid belongs to the window's page afterwards.
DataGrid* InstallDataGrid(TfmMain& window);

} // namespace sorvane::ui
