// SPDX-License-Identifier: MIT
#include "ui/dialogs/FileDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace sorvane::ui {

namespace {

// Puts file, folder, message and Yes/No questions to the user with Qt's modal dialogs and hands
// back plain values. Opening and saving share one helper that differs by accept mode. An empty
// string stands for a cancelled choice, so callers must test for it before using a path.
QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start,
                      const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also accept a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // A folder is already the starting directory through the constructor. Any other path, even of
    // a file that does not exist yet, has its name preset.
    if (!QFileInfo(start).isDir()) {
        dialog.selectFile(start);
    }
    // The empty check guards constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtFileDialogs::openFile(QWidget* parent, const QString& start, const QString& filter,
                                const QString& suffix) {
    return RunFileDialog(parent, QFileDialog::AcceptOpen, start, filter, suffix);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& start, const QString& filter,
                                const QString& suffix) {
    return RunFileDialog(parent, QFileDialog::AcceptSave, start, filter, suffix);
}

QString QtFileDialogs::pickFolder(QWidget* parent, const QString& caption, const QString& title,
                                  const QString& start) {
    QFileDialog dialog(parent, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void QtFileDialogs::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// Escape counts as No, since No is the only button with that role, so it returns false.
bool QtFileDialogs::askYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtFileDialogs::openWithDesktop(const QString& file) {
    // fromLocalFile keeps a path such as C:/a.txt from being parsed as a URL with the scheme "c".
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

FileDialogs& DesktopFileDialogs() {
    // Built on the first call and kept until the program ends, so dialogs may hold the reference.
    static QtFileDialogs dialogs;
    return dialogs;
}

} // namespace sorvane::ui
