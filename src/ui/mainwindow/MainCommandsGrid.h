// SPDX-License-Identifier: MIT
#pragma once
// Joins the commands and the data grid: the grid's selection, current cell and marks become the
// commands' selection, and the commands' actions take the place of the placeholders in the
// grid's context menus (Copy, Sort and the review items stay the grid's own).
namespace sorvane::ui {

class DataGrid;
class TMainCommands;

void InstallCommandGrid(TMainCommands& commands, DataGrid& grid);

} // namespace sorvane::ui
