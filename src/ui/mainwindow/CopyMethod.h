// SPDX-License-Identifier: MIT
#pragma once
// "Copy method from ...": copies a method folder (*.M) into the folder of the day's data
// folders.  The folder dialog and the message boxes are reached through CopyMethodDialogs so
// that tests can answer them.
#include <QString>

class QWidget;

namespace sorvane::ui {

class CopyMethodDialogs {
  public:
    virtual ~CopyMethodDialogs() = default;
    // The folder dialog: `title` as its caption, opened at `startFolder`; an empty text when
    // cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // A message with OK.
    virtual void inform(const QString& text) = 0;
    // A confirmation with OK and Cancel, Cancel the default (Enter does not confirm); true for
    // OK.
    virtual bool confirm(const QString& text) = 0;
};

// The dialogs with QFileDialog and QMessageBox.
class WidgetCopyMethodDialogs : public CopyMethodDialogs {
  public:
    explicit WidgetCopyMethodDialogs(QWidget* parent) : parent_(parent) {}
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void inform(const QString& text) override;
    bool confirm(const QString& text) override;

  private:
    QWidget* parent_;
};

struct CopyMethodResult {
    // The method folder inside the destination to open afterwards; empty when the user stopped
    // or the copy failed.
    QString Method;
    // A copy that failed, naming the folder and the reason (also shown with inform).
    QString Error;
};

// The algorithm of the command.  `destinationFolder` is the navigator's folder (a batch or
// all-data entry already turned into its folder); `rememberedFolder` is where the dialog opens
// and is updated to the parent of each chosen folder.  A destination method that exists is
// replaced only after "Method exists. Overwrite?" is confirmed; the copy goes to a temporary
// folder beside it first, so a failed copy leaves the old method as it was and no partial copy;
// a failure is told (inform) and returned in Error, naming the method, the destination folder
// and the reason.
CopyMethodResult CopyMethodFrom(const QString& destinationFolder, QString& rememberedFolder,
                                CopyMethodDialogs& dialogs);

// Copies the folder `from` with all its contents to `to`, which must not exist.  False with
// *error on failure (the partial copy is removed).
bool CopyFolder(const QString& from, const QString& to, QString* error);

} // namespace sorvane::ui
