// SPDX-License-Identifier: MIT
#include "ui/mainwindow/MainCommandsGrid.h"

#include "ui/grids/DataGrid.h"
#include "ui/mainwindow/MainCommands.h"

#include <QAction>
#include <QMenu>

namespace sorvane::ui {

namespace {

// The data grid as the commands see it.  Grid rows and columns are the model's.
class TDataGridCommands : public TCommandGrid {
  public:
    // Keeps only a reference, so the grid has to outlive this adapter.
    explicit TDataGridCommands(DataGrid& grid) : grid_(grid) {}
    TGridRect Selection() const override {
        // Both rectangle types list columns before rows: the single cell at row 2, column 1 is {1,
        // 2, 1, 2}.
        const TGridRange r = grid_.selectionRect();
        return {r.Left, r.Top, r.Right, r.Bottom};
    }
    void SetSelection(const TGridRect& s) override {
        grid_.setSelectionRect({s.Left, s.Top, s.Right, s.Bottom});
    }
    int CurrentRow() const override {
        const QModelIndex i = grid_.currentIndex();
        // With no current cell, the first row below the header rows stands in, so callers get a
        // row they can calculate with.
        return i.isValid() ? i.row() : TGridGeometry::kFixedRows;
    }
    int CurrentColumn() const override {
        const QModelIndex i = grid_.currentIndex();
        // Column 0 holds the row numbers, so 1 is the first column after it.
        return i.isValid() ? i.column() : 1;
    }
    // Selecting the one cell runs the grid's selection handling (and the chromatogram mirror).
    void MoveCurrentCell(int row, int column) override {
        grid_.setSelectionRect(TGridRange{column, row, column, row});
    }
    bool CurrentCellEditable() const override {
        // canEdit takes the column first, then the row.
        return grid_.gridModel()->canEdit(CurrentColumn(), CurrentRow());
    }
    bool CompoundSelection() const override { return grid_.marks().CompoundSelection; }
    void SetCompoundSelection(bool on) override {
        // The navigation commands switch this off on each step, so the grid is repainted only when
        // the value really changes.
        if (grid_.marks().CompoundSelection != on) {
            grid_.marks().CompoundSelection = on;
            grid_.repaint();
        }
    }
    QTableView* View() const override { return &grid_; }
    int PrintFixedRows() const override { return TGridGeometry::kFixedRows; }
    int PrintFixedColumns() const override {
        const TGridGeometry l = layout_ ? layout_() : TGridGeometry{};
        // The row-number column comes on top of the DF fixed columns: with DF = 3, four columns
        // repeat on each page.
        return l.DF + 1;
    }
    // A function rather than a stored geometry, so printing sees the column counts of that moment.
    std::function<TGridGeometry()> layout_;

  private:
    DataGrid& grid_;
};

} // namespace

void InstallCommandGrid(TMainCommands& commands, DataGrid& grid) {
    auto adapter = std::make_unique<TDataGridCommands>(grid);
    // Must be set before the adapter is moved away below. The commands own the adapter, so the
    // captured reference stays valid as long as it does.
    adapter->layout_ = [&commands] { return commands.Layout(); };
    commands.AdoptDataGrid(std::move(adapter));
    // Copy is the grid's (with its shortcuts); the commands' own would make them ambiguous.
    commands.ActionCopyToClipboard->setShortcuts({});
    // This hook and the next hold the grid by reference and may run only while it exists.
    commands.CopyToClipboard = [&grid] { grid.copyToClipboard(); };
    commands.Sort = [&grid] { grid.sortBySortColumn(); };
    for (QAction* action :
         {commands.ActionLoadDataFile, commands.ActionExplorer, commands.ActionQEdit,
          commands.ActionIntegrateCompounds, commands.ActionDeleteCompounds,
          commands.ActionIntegrateAndQuantitateSelectedDataFiles,
          commands.ActionQuantitateSelectedDataFiles, commands.ActionBatchEditor,
          commands.ActionAddToBatch, commands.ActionRemoveFromBatch, commands.ActionDeleteBatch,
          commands.ActionSetAnchor, commands.ActionClearAnchor}) {
        // The object name is the key under which the grid files the action.
        grid.setMenuAction(action->objectName(), action);
    }
    QObject::connect(&grid, &DataGrid::qEditRequested, commands.ActionQEdit, &QAction::trigger);
    QObject::connect(&grid, &DataGrid::loadDataFileRequested, commands.ActionLoadDataFile,
                     &QAction::trigger);
    // The hook is looked up at each double click, so replacing it later takes effect.
    QObject::connect(&grid, &DataGrid::commandByDoubleClick, &commands, [&commands] {
        if (commands.BringMSDAToFront) {
            commands.BringMSDAToFront();
        }
    });
    QObject::connect(&grid, &DataGrid::menuAboutToOpen, &commands,
                     &TMainCommands::UpdateAvailability);
    // The grid and two hooks have just changed, so the enabled states are worked out now rather
    // than at the next menu opening.
    commands.UpdateAvailability();
}

} // namespace sorvane::ui
