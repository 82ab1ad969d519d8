// SPDX-License-Identifier: MIT
#include "ui/mainwindow/CopyMethod.h"

#include "model/PathRules.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>
#include <system_error>

namespace sorvane::ui {

namespace fs = std::filesystem;

namespace {
// Copies a method folder into a data folder, asking the user through a dialogs interface.
// CopyMethodFrom loops until a method is chosen or the user stops, then works in stages beside the
// target: copy to a temporary name, move the old method aside, rename the copy into place, clear
// up. Paths travel as QString with native separators and pass through toFs for each file system
// call. Those calls report through error codes, and the first failure that matters becomes the
// text shown to the user.
fs::path toFs(const QString& path) {
    return fs::path(QDir::fromNativeSeparators(path).toStdU16String());
}

// Compares the cleaned path texts without regard to case, so a trailing slash or a doubled
// separator makes no difference. The disk is not consulted, so links are not resolved.
bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}
} // namespace

QString WidgetCopyMethodDialogs::chooseFolder(const QString& title, const QString& startFolder) {
    QFileDialog dialog(parent_, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A method to copy is picked, never made: no new-folder button (nor renaming or deleting
    // from the dialog).
    dialog.setOption(QFileDialog::ReadOnly);
    if (auto* newFolder = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton"))) {
        newFolder->hide();
    }
    dialog.setLabelText(QFileDialog::LookIn, title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

void WidgetCopyMethodDialogs::inform(const QString& text) {
    QMessageBox::information(parent_, QStringLiteral("Sorvane"), text);
}

bool WidgetCopyMethodDialogs::confirm(const QString& text) {
    return QMessageBox::question(parent_, QStringLiteral("Sorvane"), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

namespace {
// The recursive copy; the reason of a failure in *reason (the partial copy is removed).
bool copyTree(const QString& from, const QString& to, QString* reason) {
    std::error_code ec;
    // No overwrite option is given, so a file already present at the destination makes the copy
    // fail.
    fs::copy(toFs(from), toFs(to), fs::copy_options::recursive, ec);
    if (ec) {
        if (reason) {
            *reason = QString::fromStdString(ec.message());
        }
        // A separate code keeps a failed clean-up from hiding that the copy itself failed.
        std::error_code ignored;
        fs::remove_all(toFs(to), ignored);
        return false;
    }
    return true;
}
} // namespace

// The rule that `to` must not exist matters on failure too: copyTree then removes the whole tree
// at `to`, whatever was in it before.
bool CopyFolder(const QString& from, const QString& to, QString* error) {
    QString reason;
    if (!copyTree(from, to, &reason)) {
        if (error) {
            *error = QStringLiteral("%1: cannot be copied to %2: %3").arg(from, to, reason);
        }
        return false;
    }
    return true;
}

CopyMethodResult CopyMethodFrom(const QString& destinationFolder, QString& rememberedFolder,
                                CopyMethodDialogs& dialogs) {
    CopyMethodResult result;
    if (!ContainsDataFolders(QDir::fromNativeSeparators(destinationFolder).toStdString())) {
        dialogs.inform(QStringLiteral("First select a destination folder containing data files"));
        return result;
    }
    const QString title =
        QStringLiteral("Copy selected method to data folder\n") + destinationFolder;
    // Only a choice that is not a method goes round again; every other outcome returns.
    for (;;) {
        const QString chosen = dialogs.chooseFolder(title, rememberedFolder);
        if (chosen.isEmpty()) {
            return result;
        }
        const QFileInfo info(QDir::fromNativeSeparators(chosen));
        // Updated before the method check, so after a wrong choice the dialog reopens where the
        // user last was. Choosing /methods/A.M remembers /methods.
        rememberedFolder = QDir::toNativeSeparators(info.absolutePath());
        if (!IsMethodPath(chosen.toStdString())) {
            dialogs.inform(QStringLiteral("Please select a method"));
            continue;
        }
        const QString target = QDir::toNativeSeparators(
            QDir(QDir::fromNativeSeparators(destinationFolder)).filePath(info.fileName()));
        // The chosen method already lies in the destination. It is returned for opening without a
        // copy, which would otherwise replace the folder with itself.
        if (sameFolder(target, chosen)) {
            result.Method = target;
            return result;
        }
        // Taken once, before anything moves: the later steps need to know whether there was an old
        // method, not whether the target exists at that moment.
        const bool exists = QFileInfo::exists(QDir::fromNativeSeparators(target));
        if (exists && !dialogs.confirm(QStringLiteral("Method exists. Overwrite?"))) {
            return result;
        }
        // Copy beside the target first, so a failure leaves the old method in place.
        const QString temporary = target + QStringLiteral(".~svcopy");
        std::error_code ignored;
        // A temporary folder left by an interrupted run would make the copy below fail on its
        // files.
        fs::remove_all(toFs(temporary), ignored);
        QString reason;
        if (!copyTree(chosen, temporary, &reason)) {
            result.Error = QStringLiteral("The method %1 cannot be copied to folder %2: %3")
                               .arg(chosen, destinationFolder, reason);
            dialogs.inform(result.Error);
            return result;
        }
        // The old method moves aside and goes only once the copy has taken its place.
        const QString old = target + QStringLiteral(".~svold");
        fs::remove_all(toFs(old), ignored);
        std::error_code ec;
        if (exists) {
            fs::rename(toFs(target), toFs(old), ec);
        }
        // If the old method could not be moved aside, it is still in place and the new one must
        // not be renamed over it.
        if (!ec) {
            fs::rename(toFs(temporary), toFs(target), ec);
            if (ec && exists) {
                // Puts the old method back. The result goes to `ignored` so that ec keeps the
                // reason of the failed rename for the message.
                fs::rename(toFs(old), toFs(target), ignored);
            }
        }
        // After a successful replacement the old method goes; otherwise the temporary copy does.
        // For a new target that copy has already been renamed, and remove_all does not treat a
        // missing path as an error.
        fs::remove_all(toFs(exists && !ec ? old : temporary), ignored);
        if (ec) {
            result.Error =
                QStringLiteral("The method %1 cannot be replaced in folder %2: %3")
                    .arg(info.fileName(), destinationFolder, QString::fromStdString(ec.message()));
            dialogs.inform(result.Error);
            return result;
        }
        result.Method = target;
        return result;
    }
}

} // namespace sorvane::ui
