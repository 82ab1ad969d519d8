// SPDX-License-Identifier: MIT
#pragma once
// Steps that drive the window without a person, for tests of a build that cannot be driven from
// outside (the Windows build under Wine, where the X server sees only Wine's windows and Qt's
// accessibility speaks UI Automation).  Off unless the environment variable SORVANE_TEST_SCRIPT
// names a text file of steps, one a line (blank lines and lines starting with '#' are skipped):
//   dump-grid FILE          writes the data grid's texts to FILE (UTF-8): the header-group row, the
//                           caption row and one line per data file, cells from column 1 on joined
//                           by tabs (tabs and line breaks inside a cell become spaces), the layout
//                           of `sorvane-cli table`
//   dump-boxes FILE         writes the visible named text boxes (method, calibration, column
//                           configuration, ...) to FILE, one a line: object name, text and the
//                           box's rectangle on the screen (x,y,width,height), joined by tabs
//   select-rows FIRST LAST  selects data rows FIRST..LAST (1-based) across the grid
//   click NAME              clicks the button with that object name (for example btQuantOnly)
//   wait-for FILE           waits until FILE exists (a test takes a screenshot meanwhile)
//   close                   closes the main window as its close box does
// A step runs once the start-up has finished and no modal or popup window has been open for
// 600 ms.  What each step did goes to FILE.trace (the script's name with ".trace" added), one line
// a step: "ok STEP" or "error STEP: reason"; after an error the remaining steps are skipped and
// the window closes.
#include <QString>

class QWidget;

namespace sorvane::ui {
class TfmMain;
class DataGrid;

// Starts the script named by SORVANE_TEST_SCRIPT; does nothing when the variable is unset.
void StartTestScript(TfmMain& window, DataGrid& grid);

// The grid's texts as dump-grid writes them.
QString DataGridTexts(const DataGrid& grid);

// The window's visible named text boxes as dump-boxes writes them, in the order the window holds
// them.
QString BoxTexts(const QWidget& window);

} // namespace sorvane::ui
