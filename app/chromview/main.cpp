// SPDX-License-Identifier: MIT
// sorvane-chromview DATA METHOD [SIZE POSITION]: the chromatogram grid of a folder of data
// folders against a method, with the panel's signal switches and size track bar.  A small
// window for looking at the pictures of a data set (and for the screenshots of the
// documentation).
#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "ui/grids/ChromControls.h"
#include "ui/grids/ChromGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>
#include <memory>

using namespace sorvane;

// Reads the data set named by the arguments, then shows a grid and its control panel whose signals
// drive it. A changed switch refreshes the set and rebuilds the grid; a changed size only hands
// the grid a new pixel size. The first picture size and rebuild are done by hand, before the
// signals are connected and the window is shown.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::cerr << "usage: sorvane-chromview DATA METHOD [SIZE POSITION 1-6]\n";
        return 1;
    }
    const std::string data = args[1].toStdString();
    const std::string method = args[2].toStdString();
    // Looked for beside the data folder, not in it: runs/batch1 gives runs/settings/Default.col.
    const std::string columnsFile =
        (QFileInfo(args[1]).dir().filePath(QStringLiteral("settings/Default.col"))).toStdString();
    TLog log;
    TDataCache cache(log);
    TColumns columns;
    // A missing file and one that fails to load both end in the built-in columns.
    if (!QFileInfo::exists(QString::fromStdString(columnsFile)) ||
        !columns.LoadFromFile(columnsFile)) {
        columns.Init();
    }
    const TColumnModelLink link = ModelLinkOf(columns);
    TData set(IsBatchPath(data) ? data : AllDataPath(data), method, cache, link);
    set.Refresh();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorvane - chromatograms"));
    auto* pages = new QTabWidget;
    pages->addTab(new QLabel(QStringLiteral("(the data grid)")), QStringLiteral("Data"));
    auto* grid = new ui::TChromGrid;
    pages->addTab(grid, QStringLiteral("Chromatograms"));
    pages->setCurrentIndex(1);
    auto* controls = new ui::TChromControls;
    // Set before the size position is read for the grid below, so the first pictures already have
    // the requested size.
    if (args.size() > 3) {
        controls->SetSizePosition(args[3].toInt());
    }
    auto* right = new QVBoxLayout;
    right->addWidget(controls);
    right->addStretch();
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(pages, 1);
    layout->addLayout(right);
    // Captures main's locals by reference, which holds because the event loop runs inside main.
    const auto rebuild = [&] {
        set.Refresh();
        grid->Rebuild(&set, &columns, controls->Switches());
    };
    grid->SetPictureSize(ChromPictureSize(controls->SizePosition()));
    rebuild();
    // With the grid as context object, Qt drops the connection when the grid is destroyed.
    QObject::connect(controls, &ui::TChromControls::SwitchesChanged, grid, rebuild);
    QObject::connect(controls, &ui::TChromControls::SizeChanged, grid,
                     [grid](int pixels) { grid->SetPictureSize(pixels); });
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
