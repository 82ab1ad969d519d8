// SPDX-License-Identifier: MIT
#include "ui/dialogs/ExportTextDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "export/TextExporter.h"
#include "model/Data.h"
#include "ui/settings/SettingsStore.h"

namespace sorvane::ui {

// Extends the shared export dialog with four switches and carries them between the check boxes,
// the settings and the text exporter. The constructor creates the boxes and then calls build(), so
// they exist before the base class can ask for settings to be loaded into them. The check boxes
// are the one place the switches are held: loading sets them, and both saving and exporting read
// them back.
ExportTextDialog::ExportTextDialog(TColumns& mainColumns, FileDialogs& dialogs,
                                   SettingsStore* settings, QWidget* parent)
    : ExportDialog(mainColumns, dialogs, settings, parent) {
    setObjectName("fmExportToText");
    auto* group = new QGroupBox("Exclude", this);
    cbExcludeZeroConc_ = new QCheckBox("Zero concentration", group);
    cbExcludeZeroConc_->setObjectName("cbExcludeZeroConc");
    cbExcludeUnqualified_ = new QCheckBox("Qualifier out of range", group);
    cbExcludeUnqualified_->setObjectName("cbExcludeUnqualified");
    cbExcludeRejectedSamples_ = new QCheckBox("Rejected samples", group);
    cbExcludeRejectedSamples_->setObjectName("cbExcludeRejectedSamples");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(cbExcludeZeroConc_);
    layout->addWidget(cbExcludeUnqualified_);
    layout->addWidget(cbExcludeRejectedSamples_);
    // build() takes a single extra widget, so this container joins the group and the separate QC
    // flags box. Its margins are zero so that the nested layout adds no indent of its own.
    auto* extra = new QWidget(this);
    auto* extraLayout = new QVBoxLayout(extra);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    extraLayout->addWidget(group);
    cbQcFlags_ = new QCheckBox("Include QC flags", extra);
    cbQcFlags_->setObjectName("cbQcFlags");
    cbQcFlags_->setToolTip("Add a last field with the texts of the compound's QC flags");
    extraLayout->addWidget(cbQcFlags_);
    build("Export to Text", "fmExportToText.PropSaver", extra);
}

bool ExportTextDialog::run(QWidget* parent, const TData* dataSet, TColumns& mainColumns,
                           FileDialogs& dialogs, SettingsStore* settings) {
    // The dialog lives for this call alone, so its column set starts anew on each run.
    ExportTextDialog dialog(mainColumns, dialogs, settings, parent);
    return dialog.showFor(dataSet) == QDialog::Accepted;
}

std::string
ExportTextDialog::writeExport(const std::string& fileBase,
                              const std::function<void(std::size_t, std::size_t)>& progress) {
    // The options are a snapshot taken when the export starts. The data set is dereferenced below,
    // so one must be loaded before this is called.
    TTextExportOptions options;
    options.ExcludeZeroConc = cbExcludeZeroConc_->isChecked();
    options.ExcludeUnqualified = cbExcludeUnqualified_->isChecked();
    options.ExcludeRejectedSamples = cbExcludeRejectedSamples_->isChecked();
    options.IncludeQcFlags = cbQcFlags_->isChecked();
    // The copy is made by the dialog after the question, as the user sees it happen.
    return ExportToText(*dataSet(), columns_, options, fileBase, {}, progress);
}

// The keys must match those in saveExtraSettings exactly, or a switch saved there would not come
// back here.
void ExportTextDialog::loadExtraSettings(const SettingsStore& settings, const QString& section) {
    cbExcludeUnqualified_->setChecked(
        settings.boolValue(section, "cbExcludeUnqualified.Checked", false));
    cbExcludeRejectedSamples_->setChecked(
        settings.boolValue(section, "cbExcludeRejectedSamples.Checked", false));
    cbExcludeZeroConc_->setChecked(settings.boolValue(section, "cbExcludeZeroConc.Checked", false));
    cbQcFlags_->setChecked(settings.boolValue(section, "cbQcFlags.Checked", false));
}

// A new switch needs a line here, one in loadExtraSettings and one in writeExport.
void ExportTextDialog::saveExtraSettings(SettingsStore& settings, const QString& section) const {
    settings.setBool(section, "cbExcludeUnqualified.Checked", cbExcludeUnqualified_->isChecked());
    settings.setBool(section, "cbExcludeRejectedSamples.Checked",
                     cbExcludeRejectedSamples_->isChecked());
    settings.setBool(section, "cbExcludeZeroConc.Checked", cbExcludeZeroConc_->isChecked());
    settings.setBool(section, "cbQcFlags.Checked", cbQcFlags_->isChecked());
}

} // namespace sorvane::ui
