// SPDX-License-Identifier: MIT
#include "ui/dialogs/ExportExcelDialog.h"

#include "export/ExcelExporter.h"
#include "model/Data.h"

namespace sorvane::ui {

ExportExcelDialog::ExportExcelDialog(TColumns& mainColumns, FileDialogs& dialogs,
                                     SettingsStore* settings, QWidget* parent)
    : ExportDialog(mainColumns, dialogs, settings, parent) {
    setObjectName("fmExportToExcel");
    build("Export to Excel", "fmExportToExcel.PropSaver", nullptr);
}

bool ExportExcelDialog::run(QWidget* parent, const TData* dataSet, TColumns& mainColumns,
                            FileDialogs& dialogs, SettingsStore* settings) {
    ExportExcelDialog dialog(mainColumns, dialogs, settings, parent);
    return dialog.showFor(dataSet) == QDialog::Accepted;
}

std::string
ExportExcelDialog::writeExport(const std::string& fileBase,
                               const std::function<void(std::size_t, std::size_t)>& progress) {
    return ExportToExcel(*dataSet(), columns_, fileBase, {}, progress);
}

} // namespace sorvane::ui
