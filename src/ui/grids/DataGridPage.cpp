// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridPage.h"

#include "ui/grids/CompoundFinder.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPlace.h"
#include "ui/mainwindow/MainWindow.h"

#include "model/Data.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include <memory>
#include <optional>

namespace sorvane::ui {

DataGrid* InstallDataGrid(TfmMain& window) {
    auto* grid = new DataGrid;
    auto* finder = new CompoundFinder;
    grid->setCompoundFinder(finder);
    window.SetDataPageWidget(grid);
    window.SetCompoundFinderWidget(finder);

    // Copy works from the data grid whichever page is active.
    QAction* copy = grid->copyAction();
    copy->setShortcutContext(Qt::WindowShortcut);
    window.addAction(copy);

    // A data set built anew starts at the first scrolling cell; a refresh of the same data set
    // keeps the selection on the data files it was on (their rows may have moved), or starts
    // there too when one of them is gone.
    struct Selection {
        bool newSet = true;
        std::optional<TDataGridPlace> before;
    };
    auto selection = std::make_shared<Selection>();
    const auto rebuild = [grid, &window, selection] {
        grid->setSignalCount(window.ChromSwitches().Count());
        if (!window.Data()) {
            grid->clear();
            return;
        }
        grid->rebuild(window.Data(), window.Columns, &window.ReviewList);
        if (selection->newSet) {
            selection->newSet = false;
            SelectFirstScrollingCell(*grid);
        } else if (selection->before) {
            if (!RestorePlace(*grid, *selection->before)) {
                SelectFirstScrollingCell(*grid);
            }
        }
        selection->before.reset();
    };
    QObject::connect(&window, &TfmMain::dataAboutToChange, grid, [grid, selection] {
        selection->newSet = true;
        selection->before.reset();
        grid->clear();
    });
    QObject::connect(&window, &TfmMain::dataAboutToRefresh, grid, [grid, selection] {
        if (!selection->newSet) {
            selection->before = TakePlace(*grid);
        }
    });
    QObject::connect(&window, &TfmMain::dataUpdated, grid, rebuild);
    QObject::connect(&window, &TfmMain::dataRefreshed, grid, rebuild);
    QObject::connect(grid, &DataGrid::valuesWritten, &window, &TfmMain::DataFilesReread);
    QObject::connect(&window, &TfmMain::dataFilesReread, grid, [grid] {
        grid->setQcFlaggedOnly(grid->qcFlaggedOnly()); // the rows with flags, repainted
    });
    if (window.cbQcOnly) {
        QObject::connect(window.cbQcOnly, &QCheckBox::toggled, grid, &DataGrid::setQcFlaggedOnly);
        grid->setQcFlaggedOnly(window.cbQcOnly->isChecked());
    }
    if (window.cbEdit) {
        QObject::connect(window.cbEdit, &QCheckBox::toggled, grid, &DataGrid::setEditSwitch);
        grid->setEditSwitch(window.cbEdit->isChecked());
    }
    for (QCheckBox* box : {window.cbTgt, window.cbQ1, window.cbQ2, window.cbQ3}) {
        if (box) {
            QObject::connect(box, &QCheckBox::toggled, grid, [grid, &window] {
                grid->setSignalCount(window.ChromSwitches().Count());
            });
        }
    }
    // The finder gives the focus back to the grid of the active page.
    QObject::connect(finder, &CompoundFinder::finished, grid, [grid, &window] {
        QWidget* page = window.pcMain ? window.pcMain->currentWidget() : nullptr;
        if (page == nullptr || page == window.tsData) {
            grid->setFocus(Qt::OtherFocusReason);
        } else {
            page->setFocus(Qt::OtherFocusReason);
        }
    });
    rebuild();
    return grid;
}

} // namespace sorvane::ui
