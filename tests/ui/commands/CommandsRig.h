// SPDX-License-Identifier: MIT
#pragma once
// The main window with its commands on a fresh demo set, beside the stand-in Data Analysis.
#include "commands/StandinHarness.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "demo/DemoGenerator.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "ui/dialogs/RunnerWindow.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPage.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainCommandsGrid.h"
#include "ui/mainwindow/MainWindow.h"

#include "columns/Columns.h"
#include "columns/DataGridText.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace sorvane;
using namespace sorvane::ui;
using sorvane::test::StandinHarness;
using sorvane::test::WaitUntil;

namespace {

// The demo set in a scratch folder, a stand-in serving it, the main window on it.
struct Rig {
    explicit Rig(bool startStandin = true, int delayMs = 0) {
        paths = demo::GenerateDemoSet(dir.filePath("set").toStdString(), demo::DemoOptions{});
        if (startStandin) {
            started = standin.Start(delayMs);
        }
        main = std::make_unique<TfmMain>(cache, log, StartOptions{},
                                         dir.filePath("settings/Sorvane.XML"));
        main->SetMethPath(QString::fromStdString(paths.method));
        dde = std::make_unique<TDdeMgr>("sorvane");
        commands = std::make_unique<TMainCommands>(*main, *dde, standin.Service());
        commands->Runner().ExecTimeOut = 60000;
        commands->ShowMessage = [this](const QString& text) { messages << text; };
        main->resize(1000, 700);
        main->show();
    }
    ~Rig() {
        commands.reset();
        main.reset();
    }
    void OpenAllData() {
        main->SetDataPath(QString::fromStdString(paths.data) + QDir::separator() + " all data ");
    }
    TData& Data() const { return *main->Data(); }
    // The grid row of a data file (two header rows).
    int RowOf(const TDataFile* f) const { return Data().FindDataFile(f) + 2; }
    // The first grid column of compound index `c`'s band.
    int BandColumn(int c) const {
        const TGridGeometry l = commands->Layout();
        return l.FirstBandColumn() + c * l.CC;
    }

    StandinHarness standin; // first: it sets TMP before the runner forms its file names
    QTemporaryDir dir;
    demo::DemoSetPaths paths;
    bool started = false;
    TLog log;
    TDataCache cache{log};
    std::unique_ptr<TfmMain> main;
    std::unique_ptr<TDdeMgr> dde;
    std::unique_ptr<TMainCommands> commands;
    QStringList messages;
};

inline QString MenuText(const QMenu& menu) {
    QStringList items;
    for (const QAction* a : menu.actions()) {
        items << (a->isSeparator() ? QString("-") : a->text());
    }
    return items.join('|');
}

inline bool Deleted(const std::string& resFile, int index) {
    TQuant_RsltFile_MemMap image(resFile);
    image.Load();
    return image.mainResults.at(static_cast<std::size_t>(index))->rslt.primaryHit.qdel == 1;
}

} // namespace
