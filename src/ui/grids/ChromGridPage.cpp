// SPDX-License-Identifier: MIT
#include "ui/grids/ChromGridPage.h"

#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/GridColours.h"
#include "ui/mainwindow/MainWindow.h"

#include "model/Data.h"
#include "model/DataFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>

namespace sorvane::ui {

namespace {

int PictureSizeOf(const TfmMain& window) {
    return ChromPictureSize(window.ChromSize ? window.ChromSize->value()
                                             : kChromSizeDefaultPosition);
}

// Set while this grid's own selection is handed to the data grid: the data grid's answer must
// not select (and scroll) this grid again, or a double click's second click lands elsewhere.
bool followingChromGrid = false;

// Data grid to chromatogram grid: the whole bands of the selected data files.
void FollowDataGrid(TfmMain& window, TChromGrid& grid, const QRect& cells, bool scroll = true) {
    if (window.Data() == nullptr || followingChromGrid) {
        return;
    }
    const TChromLayout& layout = grid.GridModel().Layout();
    if (grid.GridModel().Data() != window.Data() ||
        layout.N != static_cast<int>(window.Data()->size()) ||
        layout.NC != static_cast<int>(window.Data()->Compound.size())) {
        return; // not rebuilt yet for this data set: its rebuild follows
    }
    const auto compoundAt = [&window](int column) {
        return CellToDataCompound(&window.Columns, window.Data(), column, -1).iCompound;
    };
    grid.MirrorDataGridSelection(compoundAt(cells.left()), cells.top(), compoundAt(cells.right()),
                                 cells.bottom(), true, scroll);
}

// Chromatogram grid to data grid.  A change of this grid's own selection clears the data-file
// marks unless Ctrl is held, as one of the data grid's does.
void FollowChromGrid(TfmMain& window, TChromGrid& grid, DataGrid& dataGrid) {
    const auto range = grid.GridSelection();
    if (window.Data() == nullptr || grid.GridModel().Layout().S == 0) {
        return;
    }
    if (!QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        window.Data()->ClearDataSelection();
        dataGrid.repaint();
    }
    if (!range) {
        return;
    }
    const auto& model = grid.GridModel();
    const TDataCompound first = model.CellToDataCompound(range->Top, range->Left, nullptr);
    const TDataCompound last = model.CellToDataCompound(range->Bottom, range->Right, nullptr);
    if (!first.hasDataFile() || !last.hasDataFile()) {
        return;
    }
    const TDataGridCounts l = DataGridCounts(&window.Columns, window.Data());
    const TGridRect r = DataGridRectFromChrom(
        window.Data()->IndexOf(first.DataFile), first.iCompound,
        window.Data()->IndexOf(last.DataFile), last.iCompound, l.DF, l.DS, l.CC);
    TGridRange rect;
    rect.Left = r.Left;
    rect.Top = r.Top;
    rect.Right = r.Right;
    rect.Bottom = r.Bottom;
    if (!(dataGrid.selectionRect() == rect)) {
        followingChromGrid = true;
        dataGrid.setSelectionRect(rect);
        followingChromGrid = false;
    }
}

} // namespace

TChromGrid* InstallChromGrid(TfmMain& window, DataGrid& dataGrid) {
    auto* grid = new TChromGrid;
    window.SetChromPageWidget(grid);
    grid->SetCompoundSelection(&dataGrid.marks().CompoundSelection);
    grid->SetTopRowStore(&window.OldTopChromRow);
    grid->SetPictureSize(PictureSizeOf(window));

    // After a rebuild the selection is the data grid's, on the same data files.  A new data set
    // shows it; a refresh of the same one (or a switch turned on or off) keeps the view's place.
    const auto rebuild = [grid, &window, &dataGrid](bool scroll) {
        grid->Rebuild(window.Data(), window.Data() ? &window.Columns : nullptr,
                      window.ChromSwitches());
        const TGridRange r = dataGrid.selectionRect();
        if (window.Data() == nullptr || r.IsEmpty() || grid->GridModel().Layout().S == 0) {
            return;
        }
        FollowDataGrid(window, *grid, QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                       scroll);
    };
    QObject::connect(&window, &TfmMain::dataAboutToChange, grid,
                     [grid] { grid->Rebuild(nullptr, nullptr, {}); });
    QObject::connect(&window, &TfmMain::dataUpdated, grid, [rebuild] { rebuild(true); });
    QObject::connect(&window, &TfmMain::dataRefreshed, grid, [rebuild] { rebuild(false); });
    // A switch turned on or off shows its signal at once, in both grids.
    for (QCheckBox* box : {window.cbTgt, window.cbQ1, window.cbQ2, window.cbQ3}) {
        if (box) {
            QObject::connect(box, &QCheckBox::toggled, grid, [rebuild] { rebuild(false); });
        }
    }
    if (window.ChromSize) {
        QObject::connect(window.ChromSize, &QSlider::valueChanged, grid, [grid](int position) {
            grid->SetPictureSize(ChromPictureSize(position));
        });
    }
    if (window.cbEdit) {
        QObject::connect(window.cbEdit, &QCheckBox::toggled, grid, [grid](bool on) {
            grid->GridModel().SetEditSwitch(on);
            grid->viewport()->update();
        });
        grid->GridModel().SetEditSwitch(window.cbEdit->isChecked());
    }
    QObject::connect(&dataGrid, &DataGrid::chromSelectionRequested, grid,
                     [grid, &window](const QRect& cells) { FollowDataGrid(window, *grid, cells); });
    QObject::connect(grid, &TChromGrid::GridSelectionChanged, grid,
                     [grid, &window, &dataGrid] { FollowChromGrid(window, *grid, dataGrid); });
    QObject::connect(&dataGrid, &DataGrid::marksChanged, grid,
                     [grid] { grid->viewport()->update(); });
    QObject::connect(&grid->GridModel(), &TChromGridModel::SampleStored, &dataGrid,
                     [&dataGrid, &window] {
                         window.DataFilesReread();
                         dataGrid.repaint();
                     });
    QObject::connect(grid, &TChromGrid::PictureActivated, &dataGrid, [&dataGrid] {
        emit dataGrid.qEditRequested();
        emit dataGrid.commandByDoubleClick();
    });
    QObject::connect(grid, &TChromGrid::SampleActivated, &dataGrid, [&dataGrid] {
        emit dataGrid.loadDataFileRequested();
        emit dataGrid.commandByDoubleClick();
    });
    // Ctrl-clicks mark compounds as in the data grid (one set of marks for both grids): the
    // data grid's selection mirrors this grid's, whole bands of the data files and compounds.
    QObject::connect(grid, &TChromGrid::CtrlPressOnOtherCell, &dataGrid, [&dataGrid, &window] {
        dataGrid.marks().CellChanging(dataGrid.selectionRect(), true, true, &window.Columns,
                                      window.Data());
    });
    QObject::connect(grid, &TChromGrid::PrimaryReleased, &dataGrid,
                     [grid, &dataGrid, &window](bool ctrl) {
                         dataGrid.marks().MouseUp(dataGrid.selectionRect(), ctrl, &window.Columns,
                                                  window.Data(), false);
                         dataGrid.repaint();
                         grid->viewport()->update();
                     });
    // Enter and typing work as in the data grid, whose current cell follows this grid's.
    grid->SharedKeys = [&dataGrid](QKeyEvent* event) {
        return dataGrid.handleGridKey(event, true);
    };
    QObject::connect(grid, &TChromGrid::CellMenuRequested, grid,
                     [grid, &dataGrid, &window](const QPoint& pos, int row, int column) {
                         QMenu* menu = dataGrid.sampleMenu();
                         if (row == 0) {
                             // "Sort" sorts by this grid's column (a picture column: nothing).
                             const TColumn* sortColumn = nullptr;
                             const TDataCompound dc =
                                 grid->GridModel().CellToDataCompound(0, column, &sortColumn);
                             dataGrid.setSortColumn(sortColumn, dc.iCompound);
                             menu = dataGrid.headerMenu();
                         } else if (window.Data() != nullptr) {
                             const QModelIndex current = dataGrid.currentIndex();
                             const TCellAddress a = CellToDataCompound(
                                 &window.Columns, window.Data(), current.column(), current.row());
                             if (a.iCompound >= 0) {
                                 menu = dataGrid.compoundMenu();
                             }
                         }
                         if (menu != nullptr) {
                             emit dataGrid.menuAboutToOpen(menu);
                             menu->popup(pos);
                         }
                     });
    rebuild(true);
    return grid;
}

} // namespace sorvane::ui
