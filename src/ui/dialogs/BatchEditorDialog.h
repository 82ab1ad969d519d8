// SPDX-License-Identifier: MIT
#pragma once
// The batch editor ("Batch editor"): a name box with the folder's batches, the folder's data
// folders in two lists ("Available", "Selected") moved between them with ">>", ">", "<", "<<"
// or a double click, both lists sorted together by a click on a column header, and "OK", which
// writes the batch file.  The lists themselves are the core's TBatchEditorLists.
//
// Entry point for the main window: run(), or clear() + batchList() + showModal().
#include <QDialog>
#include <memory>
#include <vector>

#include "columns/Columns.h"
#include "model/BatchEditorLists.h"
#include "ui/dialogs/BatchListModel.h"

class QComboBox;
class QLayout;
class QPushButton;
class QTableView;

namespace sorvane {
class TDataCache;
class TDataFile;
} // namespace sorvane

namespace sorvane::ui {

class FileDialogs;
class SettingsStore;

class BatchEditorDialog : public QDialog {
    Q_OBJECT
  public:
    // `settings` (may be null) keeps the window's position and size under
    // "fmBatchEditor.rsPropSaver1"; it must outlive the dialog.
    BatchEditorDialog(TDataCache& cache, FileDialogs& dialogs, SettingsStore* settings,
                      QWidget* parent = nullptr);
    ~BatchEditorDialog() override;

    // Shows the editor on the navigator entry `batchFile` (a batch file, a folder's all-data
    // entry or a folder) with `members` (the data files of the data grid's selection) as the
    // members of a new batch.  Returns the batch file written, or an empty text on "Cancel".
    static QString run(QWidget* parent, TDataCache& cache, const QString& batchFile,
                       const std::vector<TDataFile*>& members, FileDialogs& dialogs,
                       SettingsStore* settings);

    // Empties the lists; put the members of a new batch into batchList() afterwards.
    void clear();
    TDataFileList& batchList() { return lists_.BatchList; }
    // Fills the name box and the lists for `batchFile` (see run) without showing the dialog.
    void prepare(const QString& batchFile);
    // prepare(), then modal; QDialog::Accepted once the batch file is written.
    int showModal(const QString& batchFile);

    const TBatchEditorLists& lists() const { return lists_; }
    QString batchFile() const;

    QComboBox* nameBox() const { return nameBox_; }
    QPushButton* okButton() const { return okButton_; }
    QTableView* gridAvailable() const { return gridAvailable_; }
    QTableView* gridSelected() const { return gridSelected_; }

  public slots:
    void selectAll();
    void selectHighlighted();
    void deselectHighlighted();
    void deselectAll();
    // A click on the header of 0-based column `section` of either grid.
    void sortByHeader(int section);
    void accept() override;

  protected:
    void done(int result) override;

  private:
    void build();
    void connectDoubleClicks();
    QLayout* buildMoveButtons();
    QTableView* makeGrid(BatchListModel* model);
    void nameChanged(const QString& text);
    void refreshGrids();
    void fitColumns();
    static std::vector<int> highlightedRows(const QTableView* grid);

    TColumns columns_; // the catalogue columns that give the cell texts and the sort keys
    HeaderMethodSortColumn methodSort_;
    TBatchEditorLists lists_;
    FileDialogs& dialogs_;
    SettingsStore* settings_;
    BatchListModel* availableModel_ = nullptr;
    BatchListModel* selectedModel_ = nullptr;
    QComboBox* nameBox_ = nullptr;
    QTableView* gridAvailable_ = nullptr;
    QTableView* gridSelected_ = nullptr;
    QPushButton* okButton_ = nullptr;
    bool preparing_ = false;
};

} // namespace sorvane::ui
