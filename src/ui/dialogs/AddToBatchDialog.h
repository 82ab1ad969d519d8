// SPDX-License-Identifier: MIT
#pragma once
// "Add to batch": asks for the name of a new or existing batch of the loaded data set's folder.
// "OK" trims the name and refuses an empty one ("Please enter a batch file name") or one with an
// invalid path character ("Illegal batch name"), staying open after the message.
//
// Entry point for the main window: run(), which also appends the names through the core
// (AddToBatch) and returns the batch file written.
#include <QDialog>

#include "model/BatchFile.h"

class QComboBox;
class QPushButton;

namespace sorvane::ui {

class FileDialogs;

class AddToBatchDialog : public QDialog {
    Q_OBJECT
  public:
    // `folder` is the folder of the loaded data set; its batches fill the drop-down list.
    AddToBatchDialog(const QString& folder, FileDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog; on "OK" appends `names` to the batch (rules of AddToBatch) and returns
    // the batch file's path.  An empty text when cancelled or when the file could not be read
    // or written (the user has seen the reason then).
    static QString run(QWidget* parent, const QString& dataSetFolder, const TAddToBatchNames& names,
                       FileDialogs& dialogs);
    // The same for a dialog already built (tests answer it before calling exec).
    static QString addNames(AddToBatchDialog& dialog, const TAddToBatchNames& names);

    // The trimmed name once "OK" succeeded.
    QString batchName() const;
    QComboBox* nameBox() const { return nameBox_; }
    QPushButton* okButton() const { return okButton_; }

  public slots:
    void accept() override;

  private:
    QString folder_;
    FileDialogs& dialogs_;
    QComboBox* nameBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace sorvane::ui
