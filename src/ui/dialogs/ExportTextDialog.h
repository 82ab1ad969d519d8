// SPDX-License-Identifier: MIT
#pragma once
// "Export to Text": the shared export controls plus the group "Exclude" ("Zero concentration",
// "Qualifier out of range", "Rejected samples"); the core's text exporter writes the file.
// Settings under "fmExportToText.PropSaver".
#include "ui/dialogs/ExportDialog.h"

namespace sorvane::ui {

class ExportTextDialog : public ExportDialog {
    Q_OBJECT
  public:
    ExportTextDialog(TColumns& mainColumns, FileDialogs& dialogs, SettingsStore* settings,
                     QWidget* parent = nullptr);

    // Shows the dialog for `dataSet` (null: none loaded); true when a file was exported.
    static bool run(QWidget* parent, const TData* dataSet, TColumns& mainColumns,
                    FileDialogs& dialogs, SettingsStore* settings);

    QCheckBox* excludeZeroConc() const { return cbExcludeZeroConc_; }
    QCheckBox* excludeUnqualified() const { return cbExcludeUnqualified_; }
    QCheckBox* excludeRejectedSamples() const { return cbExcludeRejectedSamples_; }
    // "Include QC flags": a last field of every line with the texts of its compound's flags.
    QCheckBox* includeQcFlags() const { return cbQcFlags_; }

  protected:
    std::string writeExport(const std::string& fileBase,
                            const std::function<void(std::size_t, std::size_t)>& progress) override;
    QString openQuestion() const override { return "Export saved. Open in Notepad?"; }
    void loadExtraSettings(const SettingsStore& settings, const QString& section) override;
    void saveExtraSettings(SettingsStore& settings, const QString& section) const override;

  private:
    QCheckBox* cbExcludeZeroConc_ = nullptr;
    QCheckBox* cbExcludeUnqualified_ = nullptr;
    QCheckBox* cbExcludeRejectedSamples_ = nullptr;
    QCheckBox* cbQcFlags_ = nullptr;
};

} // namespace sorvane::ui
