// SPDX-License-Identifier: MIT
#include "ui/dialogs/MainWindowDialogs.h"

#include "ui/dialogs/ColumnEditorDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ConfigurationBox.h"

namespace sorvane::ui {

// Connects the configuration box's editor request to a handler that runs the editor and reloads
// the window's columns. The handler keeps references, so `dialogs` must outlive the window, whose
// destruction ends the connection.
void AttachColumnEditor(TfmMain& window, FileDialogs& dialogs) {
    ConfigurationBox* box = window.ColumnConfiguration;
    box->setEditorEnabled(true);
    QObject::connect(box, &ConfigurationBox::editorRequested, &window, [&window, &dialogs, box] {
        const QString path =
            ColumnEditorDialog::run(&window, box->path(), dialogs, &window.Settings());
        box->setPath(path);
        box->setWarning(true);
        box->setWarning(!window.LoadColumnConfiguration(path));
        // Runs even when loading failed.
        window.UpdateData();
    });
}

} // namespace sorvane::ui
