// SPDX-License-Identifier: MIT
#pragma once
// The column set editor ("Column set editor"): one column configuration as a grid of the
// catalogue's columns with their titles, formats and the check boxes of the five selections,
// rows re-ordered by drag and drop, "Open ...", "Save as ..." and "Close".  The editor owns its
// own column set; closing it saves nothing.  Its position and size are kept in the settings
// under "fmColumnEditor.PropSaver".
//
// Entry point for the main window and the export dialogs: run(), which returns the path in the
// editor's configuration box when it closes (the main window takes it as its own configuration).
#include <QDialog>

#include "columns/Columns.h"

class QPushButton;
class QTableView;

namespace sorvane::ui {

class ColumnEditorModel;
class ConfigurationBox;
class FileDialogs;
class SettingsStore;

class ColumnEditorDialog : public QDialog {
    Q_OBJECT
  public:
    // `settings` (may be null) keeps the window's geometry; it must outlive the dialog.
    ColumnEditorDialog(FileDialogs& dialogs, SettingsStore* settings, QWidget* parent = nullptr);
    ~ColumnEditorDialog() override;

    static QString run(QWidget* parent, const QString& fileName, FileDialogs& dialogs,
                       SettingsStore* settings);

    // The file-open dialog for column configurations, starting at `current` (its folder and
    // name); also serves the "Open ..." items of the main window and the export dialogs.  The
    // chosen path, or an empty text.
    static QString chooseFile(QWidget* parent, FileDialogs& dialogs, const QString& current);

    // Puts the path into the box and loads it 100 ms after the editor shows, then runs modally.
    int showModal(const QString& fileName);
    // Puts the path into the box and arms the 100 ms load without showing (tests).
    void prepare(const QString& fileName);

    // Editor load: the configuration into the editor's own set and grid; false when the file is
    // missing or unreadable (the user has seen the message; the box stays tinted).
    bool loadFromFile(const QString& fileName);
    // Editor save: the grid into the editor's set (row order, titles, formats, boxes), then the
    // file; false (after a message) when it cannot be written.
    bool saveToFile(const QString& fileName);

    QString fileName() const;
    const TColumns& columns() const { return columns_; }
    ColumnEditorModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    ConfigurationBox* box() const { return box_; }

  public slots:
    void openFile();
    void saveAs();

  protected:
    void done(int result) override;

  private:
    void build();
    void buildGrid();
    void showGridMenu(const QPoint& pos);
    void fitColumns();

    FileDialogs& dialogs_;
    SettingsStore* settings_;
    TColumns columns_;
    ColumnEditorModel* model_ = nullptr;
    ConfigurationBox* box_ = nullptr;
    QTableView* grid_ = nullptr;
};

} // namespace sorvane::ui
