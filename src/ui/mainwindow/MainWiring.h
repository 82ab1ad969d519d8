// SPDX-License-Identifier: MIT
#pragma once
// Connects the main window's commands to the parts built beside them: the chromatogram grid
// (printing its page, "Set anchor" and "Clear anchor") and the dialogs of the batches, the
// exports and the column set editor.  Each command opens its dialog modally on the loaded data
// set and, where a batch file was written, opens that batch in the navigator.
namespace sorvane::ui {

class FileDialogs;
class TChromGrid;
class TfmMain;
class TMainCommands;

// `chrom` belongs to the window's page; it outlives the commands' use of it.
void InstallChromCommands(TMainCommands& commands, TfmMain& window, TChromGrid& chrom);
// `dialogs` outlives the window.
void InstallDialogCommands(TMainCommands& commands, TfmMain& window, FileDialogs& dialogs);

} // namespace sorvane::ui
