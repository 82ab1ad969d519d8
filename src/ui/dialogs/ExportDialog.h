// SPDX-License-Identifier: MIT
#pragma once
// What the two export dialogs share: "Save to" (the export file without extension, computed when
// the dialog is shown, with the time stamp of that moment), "Save a copy to folder" with its
// folder picker, the column configuration box, "Export" and "Close"; the settings kept under the
// dialog's section of the settings file (loaded each time it is shown, saved when it closes and
// when an export starts); the configuration loaded into the dialog's own column set at export
// time; a progress window with "Cancel" while the exporter runs; the question whether to open the
// file; and the copy.
//
// Entry point for the main window: showFor(data set) on a dialog kept for the whole run (its
// column set keeps the last configuration loaded), or the static run() of each dialog.
#include <QDialog>
#include <functional>
#include <string>

#include "columns/Columns.h"
#include "platform/DateTime.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace sorvane {
class TData;
} // namespace sorvane

namespace sorvane::ui {

class ConfigurationBox;
class FileDialogs;
class SettingsStore;

class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    // `mainColumns` is the main window's column set (compound names, FinalR fallback, review
    // marks); `settings` may be null.  Both must outlive the dialog.
    ExportDialog(TColumns& mainColumns, FileDialogs& dialogs, SettingsStore* settings,
                 QWidget* parent);
    ~ExportDialog() override;

    // The data set to export (null: none loaded); then the show step and exec.
    int showFor(const TData* dataSet);
    // Loads the settings and runs the show step without showing the dialog (tests).
    void prepare(const TData* dataSet);
    // The clock of the time stamp (local time); NowLocal by default.
    void setClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }
    // Data sets with at least this many data files show a progress window (0: always).
    void setProgressThreshold(std::size_t dataFiles) { progressThreshold_ = dataFiles; }
    // Called with (done, total) after each data file, after the progress window (tests cancel
    // from here by returning false).
    void setProgressProbe(std::function<bool(std::size_t, std::size_t)> probe) {
        probe_ = std::move(probe);
    }

    // The path of the last file written, empty before.
    const QString& lastExport() const { return lastExport_; }
    const TColumns& columns() const { return columns_; }

    QLineEdit* fileNameBox() const { return edFileName_; }
    QCheckBox* saveCopyBox() const { return cbSaveCopy_; }
    QLineEdit* folderCopyBox() const { return edFolderCopy_; }
    QToolButton* folderButton() const { return folderButton_; }
    ConfigurationBox* configurationBox() const { return edColumnConfiguration_; }
    QPushButton* exportButton() const { return btOK_; }

  public slots:
    // "Export".
    void exportNow();

  protected:
    // Builds the file from the loaded column set; returns its path.  Throws platform::FileError
    // when it cannot be written and ExportCancelled when the user cancels.
    virtual std::string
    writeExport(const std::string& fileBase,
                const std::function<void(std::size_t, std::size_t)>& progress) = 0;
    virtual QString openQuestion() const = 0; // "Export saved. Open in ...?"
    // Persisted properties beyond the shared ones.
    virtual void loadExtraSettings(const SettingsStore& settings, const QString& section) {
        (void)settings;
        (void)section;
    }
    virtual void saveExtraSettings(SettingsStore& settings, const QString& section) const {
        (void)settings;
        (void)section;
    }
    // Call from the derived constructor: caption, settings section, extra controls (may be null).
    void build(const QString& caption, const QString& section, QWidget* extra);

    const TData* dataSet() const { return dataSet_; }
    TColumns columns_; // the dialog's own set

    void done(int result) override;

  private:
    void buildControls();
    std::string writeWithProgress();
    void loadSettings();
    void saveSettings() const;
    void showStep();
    bool loadConfiguration();
    void pickFolder();
    void openEditor();
    // "Save a copy to folder": copies the written export `file`; a copy that cannot be written
    // (no folder, a folder that does not exist, no permission, a full disk) is told in a message
    // naming the folder and the reason, and logged.  The export itself stays.
    void saveCopy(const std::string& file);

    TColumns& mainColumns_;
    FileDialogs& dialogs_;
    SettingsStore* settings_;
    QString section_;
    const TData* dataSet_ = nullptr;
    std::function<TDateTime()> clock_;
    std::size_t progressThreshold_ = 50;
    std::function<bool(std::size_t, std::size_t)> probe_;
    QString lastExport_;

    QLineEdit* edFileName_ = nullptr;
    QCheckBox* cbSaveCopy_ = nullptr;
    QLineEdit* edFolderCopy_ = nullptr;
    QToolButton* folderButton_ = nullptr;
    ConfigurationBox* edColumnConfiguration_ = nullptr;
    QPushButton* btOK_ = nullptr;
};

} // namespace sorvane::ui
