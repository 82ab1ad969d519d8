// SPDX-License-Identifier: MIT
#include "ui/mainwindow/MainWiring.h"

#include "ui/dialogs/AddToBatchDialog.h"
#include "ui/dialogs/BatchEditorDialog.h"
#include "ui/dialogs/ExportExcelDialog.h"
#include "ui/dialogs/ExportTextDialog.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/navigator/FolderTree.h"
#include "ui/print/GridPrinter.h"
#include "ui/widgets/ConfigurationBox.h"

#include "model/BatchFile.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <algorithm>

namespace sorvane::ui {

namespace {

// The data files of the rows of the grid's range selection, top to bottom, each once.
std::vector<TDataFile*> SelectionDataFiles(TMainCommands& commands, const TData& data) {
    std::vector<TDataFile*> files;
    const TGridRect rect = commands.Grid().Selection();
    // Bottom is inclusive: a selection from row 3 to row 5 visits three rows.
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        const int position = commands.Layout().DataFilePosition(row);
        // The position comes from the grid's layout, so both ends are checked against the data
        // set. Rows that map to no data file are skipped.
        if (position < 0 || position >= static_cast<int>(data.size())) {
            continue;
        }
        TDataFile* file = data[static_cast<std::size_t>(position)];
        // Several rows can belong to one file. Rows at positions 4, 4 and 2 give the files at 4
        // and 2, in that order.
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
    }
    return files;
}

std::string FolderName(const TDataFile* file) {
    // Only the last part of the path is kept; the add-to-batch dialog gets the containing folder
    // as a separate argument.
    return std::string(ExtractFileName(file->FileName));
}

// The names "Add to batch ..." appends: the marked data files, the rows of the compound
// (multi-cell) selection, the rows of the range selection.
TAddToBatchNames AddToBatchNames(TMainCommands& commands, const TData& data) {
    // The three lists are filled independently, so one file can appear in more than one of them.
    TAddToBatchNames names;
    for (const TDataFile* f : data) {
        if (f->Selected) {
            names.marked.push_back(FolderName(f));
        }
        // The compound flags count only while the grid is in compound selection; one set flag is
        // enough to include the file.
        if (commands.Grid().CompoundSelection() &&
            std::find(f->SelectedCompounds.begin(), f->SelectedCompounds.end(), true) !=
                f->SelectedCompounds.end()) {
            names.multiSelection.push_back(FolderName(f));
        }
    }
    for (const TDataFile* f : SelectionDataFiles(commands, data)) {
        names.selection.push_back(FolderName(f));
    }
    return names;
}

} // namespace

void InstallChromCommands(TMainCommands& commands, TfmMain& window, TChromGrid& chrom) {
    // The layout is read anew at each call, so a refresh that changes it is picked up.
    auto attach = [&commands, &chrom] {
        commands.SetChromView(&chrom, 0, chrom.GridModel().Layout().CF + 1);
    };
    attach();
    // The call above covers the present state and this one every later refresh. With chrom as
    // context object, the connection ends when the grid is destroyed; the captured commands must
    // last as long.
    QObject::connect(&window, &TfmMain::dataRefreshed, &chrom, attach);
    commands.SetAnchor = [&commands, &window, &chrom] {
        // The data set is fetched when the command runs, not when it is installed, so a pointer
        // from an earlier load is not kept.
        TData* data = window.Data();
        if (data == nullptr) {
            return;
        }
        const int position = commands.Layout().DataFilePosition(commands.Grid().CurrentRow());
        // A current row without a data file leaves the anchor as it was.
        if (position >= 0 && position < static_cast<int>(data->size())) {
            chrom.SetAnchor((*data)[static_cast<std::size_t>(position)]);
        }
    };
    commands.ClearAnchor = [&chrom] { chrom.ClearAnchor(); };
    commands.ChromPrintable = [&chrom] { return chrom.Printable(); };
}

void InstallDialogCommands(TMainCommands& commands, TfmMain& window, FileDialogs& dialogs) {
    commands.ShowBatchEditor = [&commands, &window, &dialogs] {
        TData* data = window.Data();
        if (data == nullptr) {
            return;
        }
        const QString written = BatchEditorDialog::run(
            &window, window.Cache(), window.Directory->selectedPath(),
            SelectionDataFiles(commands, *data), dialogs, &window.Settings());
        // An empty result means there is no batch to show, so the tree stays where it is.
        if (!written.isEmpty()) {
            window.OpenPathInTree(written);
        }
    };
    commands.ShowAddToBatch = [&commands, &window, &dialogs] {
        TData* data = window.Data();
        if (data == nullptr) {
            return;
        }
        const QString written =
            AddToBatchDialog::run(&window, QString::fromStdString(EntryFolder(data->BatchPath)),
                                  AddToBatchNames(commands, *data), dialogs);
        if (!written.isEmpty()) {
            window.OpenPathInTree(written);
        }
    };
    commands.ShowExportToText = [&window, &dialogs] {
        ExportTextDialog::run(&window, window.Data(), window.Columns, dialogs, &window.Settings());
    };
    commands.ShowExportToExcel = [&window, &dialogs] {
        ExportExcelDialog::run(&window, window.Data(), window.Columns, dialogs, &window.Settings());
    };
    // The column-header menu's "Editor ..." and "Open ..." do what the configuration box's do.
    ConfigurationBox* box = window.ColumnConfiguration;
    // The pointer is captured by value because box is a local variable. Emitting the box's own
    // signal reuses whatever is connected to it; openRequested, for one, leads to the window's
    // openColumnFileDialog.
    commands.ShowColumnEditor = [box] { emit box->editorRequested(); };
    commands.SelectColumnConfiguration = [box] { emit box->openRequested(); };
    // Comes last, so that it runs with the dialog hooks above already assigned.
    commands.UpdateAvailability();
}

} // namespace sorvane::ui
