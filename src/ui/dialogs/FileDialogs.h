// SPDX-License-Identifier: MIT
#pragma once
// The questions the dialogs put to the user through the desktop: file-open and file-save
// dialogs, the folder picker, plain messages, Yes/No questions, and opening a file with the
// desktop's default program.  The dialogs reach them only through this interface, so that a test
// answers them (tests/ui/support/FakeFileDialogs) and nothing waits for a person.
#include <QString>

class QWidget;

namespace sorvane::ui {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen file, or an empty text when the user cancels.  `start` is a folder or a file
    // path to preset; `filter` is in Qt's form ("Column configuration files (*.col)");
    // `suffix` is added to a typed name without extension ("col").
    virtual QString openFile(QWidget* parent, const QString& start, const QString& filter,
                             const QString& suffix) = 0;
    virtual QString saveFile(QWidget* parent, const QString& start, const QString& filter,
                             const QString& suffix) = 0;
    // The chosen folder, or an empty text.
    virtual QString pickFolder(QWidget* parent, const QString& caption, const QString& title,
                               const QString& start) = 0;
    // A plain message with an OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // Opens the file with the program the desktop associates with it.
    virtual void openWithDesktop(const QString& file) = 0;
};

// The desktop's own dialogs (QFileDialog, QMessageBox, QDesktopServices).
class QtFileDialogs : public FileDialogs {
  public:
    QString openFile(QWidget* parent, const QString& start, const QString& filter,
                     const QString& suffix) override;
    QString saveFile(QWidget* parent, const QString& start, const QString& filter,
                     const QString& suffix) override;
    QString pickFolder(QWidget* parent, const QString& caption, const QString& title,
                       const QString& start) override;
    void message(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    void openWithDesktop(const QString& file) override;
};

// The program's instance of QtFileDialogs.
FileDialogs& DesktopFileDialogs();

// The filter of the column configuration file dialogs.
inline constexpr const char* kColumnFileFilter = "Column configuration files (*.col)";

} // namespace sorvane::ui
