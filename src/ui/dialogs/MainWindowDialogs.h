// SPDX-License-Identifier: MIT
#pragma once
// The main window's way into the dialogs that are not commands: the "Editor ..." item of its
// column configuration box.  The batch and export commands call the dialogs' own entry points
// (BatchEditorDialog::run, AddToBatchDialog::run, ExportTextDialog / ExportExcelDialog).
namespace sorvane::ui {

class FileDialogs;
class TfmMain;

// Enables "Editor ..." of the window's configuration box and makes it open the column set editor
// on the box's path.  When the editor closes, the window takes the path in the editor's box as
// its own, reloads its column set from it (the box tinted while loading and after a failure) and
// rebuilds its grids.  The editor keeps its geometry in the window's settings.
void AttachColumnEditor(TfmMain& window, FileDialogs& dialogs);

} // namespace sorvane::ui
