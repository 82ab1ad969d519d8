// SPDX-License-Identifier: MIT
#pragma once
// Puts the chromatogram grid on the main window's "Chromatograms" page and keeps it in step with
// the window and the data grid: rebuilt after every refresh of the data set, emptied before the
// data set goes, the picture size of the track bar, the "Edit (F2)" switch, selections mirrored
// both ways, repaints after the data grid's marks change, its menus on a right click and QEdit
// or "Load data file" on a double click.
namespace sorvane::ui {

class DataGrid;
class TChromGrid;
class TfmMain;

// The grid belongs to the window's page afterwards.
TChromGrid* InstallChromGrid(TfmMain& window, DataGrid& dataGrid);

} // namespace sorvane::ui
