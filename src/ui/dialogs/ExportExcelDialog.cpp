// SPDX-License-Identifier: MIT
#include "ui/dialogs/ExportExcelDialog.h"

#include <QCheckBox>

#include "export/ExcelExporter.h"
#include "model/Data.h"

namespace sorvane::ui {

// Adds a QC flag check box to the shared export dialog, handing it to build() as the extra
// control, and turns an export request into one call of the Excel exporter on the dialog's own
// column set.
ExportExcelDialog::ExportExcelDialog(TColumns& mainColumns, FileDialogs& dialogs,
                                     SettingsStore* settings, QWidget* parent)
    : ExportDialog(mainColumns, dialogs, settings, parent) {
    setObjectName("fmExportToExcel");
    cbQcFlags_ = new QCheckBox("Include QC flags", this);
    cbQcFlags_->setObjectName("cbQcFlags");
    cbQcFlags_->setToolTip("Add a column with the texts of the QC flags to every compound block");
    build("Export to Excel", "fmExportToExcel.PropSaver", cbQcFlags_);
}

bool ExportExcelDialog::run(QWidget* parent, const TData* dataSet, TColumns& mainColumns,
                            FileDialogs& dialogs, SettingsStore* settings) {
    ExportExcelDialog dialog(mainColumns, dialogs, settings, parent);
    return dialog.showFor(dataSet) == QDialog::Accepted;
}

std::string
ExportExcelDialog::writeExport(const std::string& fileBase,
                               const std::function<void(std::size_t, std::size_t)>& progress) {
    // Dereferences the data set, so one must be loaded by now. The check box is read once here, so
    // a later click does not change this export.
    return ExportToExcel(*dataSet(), columns_, fileBase, {}, progress, cbQcFlags_->isChecked());
}

} // namespace sorvane::ui
