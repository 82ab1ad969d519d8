// SPDX-License-Identifier: MIT
#pragma once
// "Export to Excel": the shared export controls; the core's Excel exporter writes the workbook.
// Settings under "fmExportToExcel.PropSaver".
#include "ui/dialogs/ExportDialog.h"

class QCheckBox;

namespace sorvane::ui {

class ExportExcelDialog : public ExportDialog {
    Q_OBJECT
  public:
    ExportExcelDialog(TColumns& mainColumns, FileDialogs& dialogs, SettingsStore* settings,
                      QWidget* parent = nullptr);

    // Shows the dialog for `dataSet` (null: none loaded); true when a workbook was exported.
    static bool run(QWidget* parent, const TData* dataSet, TColumns& mainColumns,
                    FileDialogs& dialogs, SettingsStore* settings);

    // "Include QC flags": a last column of every compound block with the texts of its flags.
    QCheckBox* includeQcFlags() const { return cbQcFlags_; }

  protected:
    std::string writeExport(const std::string& fileBase,
                            const std::function<void(std::size_t, std::size_t)>& progress) override;
    QString openQuestion() const override { return "Export saved. Open in Excel?"; }

  private:
    QCheckBox* cbQcFlags_ = nullptr;
};

} // namespace sorvane::ui
