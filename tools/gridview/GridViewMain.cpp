// SPDX-License-Identifier: MIT
// sorvane-gridview DATA_FOLDER METHOD [COLUMNS.col [REVIEW.ini]]: shows the data grid with the
// compound finder over a data set, the way the main window's "Data" page does (a development
// harness for the grid alone).
#include "ui/grids/CompoundFinder.h"
#include "ui/grids/DataGrid.h"

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "model/Review.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iostream>

using namespace sorvane;

// Loads a column configuration, an optional review list and the data of one method, and shows them
// in a grid with a compound finder until the window closes. The data has to be refreshed before
// the grid is built from it. Returns 2 when arguments are missing, 1 when the columns do not load,
// and otherwise the result of the event loop.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: sorvane-gridview DATA_FOLDER METHOD [COLUMNS.col [REVIEW.ini]]\n";
        return 2;
    }
    TLog& log = ProgramLog();
    TDataCache cache(log);
    TColumns columns;
    if (!columns.LoadFromFile(argc > 3 ? argv[3] : "")) {
        std::cerr << argv[3] << ": the column configuration does not load\n";
        return 1;
    }
    TReviewList reviews;
    if (argc > 4) {
        reviews.LoadFromFile(argv[4]);
    }
    TColumnModelLink link;
    // The link holds a pointer into columns, and the lambda below a reference to it, so columns is
    // declared before data and outlives it.
    link.CompoundNames = &columns.CompoundNames;
    link.FindColumn = [&columns](TGridColumnType type) -> TSortColumn* {
        return columns.Find(type);
    };
    TData data(AllDataPath(argv[1]), argv[2], cache, link);
    data.Refresh();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorvane - data grid"));
    auto* layout = new QVBoxLayout(&window);
    auto* top = new QHBoxLayout;
    // The widgets are created without a parent; the layouts hand them to the window, which deletes
    // them. The window is declared after data, columns and reviews and so is destroyed before
    // them.
    auto* finder = new ui::CompoundFinder;
    auto* edit = new QCheckBox(QStringLiteral("Edit (F2)"));
    top->addWidget(new QLabel(QStringLiteral("Find compound")));
    top->addWidget(finder, 1);
    top->addWidget(edit);
    layout->addLayout(top);
    auto* grid = new ui::DataGrid;
    grid->setCompoundFinder(finder);
    layout->addWidget(grid, 1);
    QObject::connect(edit, &QCheckBox::toggled, grid, &ui::DataGrid::setEditSwitch);
    // With the grid as context object, the connection ends when the grid is destroyed.
    QObject::connect(finder, &ui::CompoundFinder::finished, grid,
                     [grid] { grid->setFocus(Qt::OtherFocusReason); });
    grid->rebuild(&data, columns, &reviews);
    window.addAction(grid->copyAction());
    window.resize(1400, 800);
    window.show();
    return app.exec();
}
