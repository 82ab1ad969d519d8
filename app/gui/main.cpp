// SPDX-License-Identifier: MIT
// The window program: one instance per user and settings folder, the data-file cache and the log
// before any window, then the main window.
#include "TestScript.h"

#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/MainWindowDialogs.h"
#include "ui/grids/ChromGridPage.h"
#include "ui/grids/DataGridPage.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainCommandsGrid.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWiring.h"
#include "ui/mainwindow/SingleInstance.h"
#include "ui/mainwindow/StartOptions.h"

#include "datafolder/Log.h"
#include "model/DataCache.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <memory>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    using namespace sorvane;
    ui::SingleInstance instance(QString::fromStdString(platform::SettingsFolder()));
    if (instance.handOver(arguments)) {
        return 0;
    }
    QString error;
    if (!instance.listen(&error)) {
        ProgramLog().Write("Single instance not guarded: " + error.toStdString());
    }

    TDataCache cache(ProgramLog());
    const ui::StartOptions options = ui::ParseStartOptions(arguments, QDir::currentPath());
    int code = 0;
    // The DDE instance lives as long as the program; without it the commands are not offered.
    std::unique_ptr<TDdeMgr> dde;
    try {
        dde = std::make_unique<TDdeMgr>("sorvane");
    } catch (const EDdeError& e) {
        ProgramLog().Write(std::string("DDE not available: ") + e.what());
        QMessageBox::warning(nullptr, QStringLiteral("Sorvane"), QString::fromUtf8(e.what()));
    }
    {
        ui::TfmMain window(cache, ProgramLog(), options);
        ui::DataGrid* grid = ui::InstallDataGrid(window);
        ui::TChromGrid* chrom = ui::InstallChromGrid(window, *grid);
        std::unique_ptr<ui::TMainCommands> commands;
        if (dde) {
            commands =
                std::make_unique<ui::TMainCommands>(window, *dde, options.Service.toStdString());
            ui::InstallCommandGrid(*commands, *grid);
            ui::InstallChromCommands(*commands, window, *chrom);
            ui::InstallDialogCommands(*commands, window, ui::DesktopFileDialogs());
        }
        for (const QString& ignored : options.Ignored) {
            ProgramLog().Write("Unknown option ignored: " + ignored.toStdString());
        }
        // The runner window belongs to the commands; the column set editor, the batch dialogs and
        // the export dialogs are built when their command opens them (their geometry and
        // settings live in the settings store, so nothing is lost between openings).
        ui::AttachColumnEditor(window, ui::DesktopFileDialogs());
        QObject::connect(&instance, &ui::SingleInstance::argumentsReceived, &window,
                         [&window](const QStringList& received) {
                             // A second start only brings the window to the front.
                             const std::string line =
                                 "Second start: " + received.join(QLatin1Char(' ')).toStdString();
                             ProgramLog().Write(line);
                             std::fprintf(stderr, "sorvane: %s\n", line.c_str());
                             window.BringToFront();
                         });
        ui::StartTestScript(window, *grid); // only with SORVANE_TEST_SCRIPT set (tests)
        window.show();
        code = QApplication::exec();
    }
    return code;
}
