// SPDX-License-Identifier: MIT
#include "ui/mainwindow/RefreshProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace sorvane::ui {

// Shows a modal progress dialog during a long refresh and carries the user's cancel back to the
// code doing the work. Control() supplies two callbacks that capture this object: the first
// progress report creates the dialog and later ones update it. Both callbacks run the event loop,
// which is how a click sets cancelled_. That flag is not reset, so each refresh needs a new
// object.
RefreshProgress::RefreshProgress(QWidget* parent) : parent_(parent) {}

RefreshProgress::~RefreshProgress() {
    // The parent may have deleted the dialog already; the guarded pointer is then null and the
    // delete does nothing.
    delete dialog_.data();
}

// With 12 folders, done = 0 gives "1 of 12", and done = 12 is capped to "12 of 12".
QString RefreshProgress::Label(std::size_t done, std::size_t total) {
    // The folder being read is the next one; the final report shows the last.
    const std::size_t current = std::min(done + 1, total);
    return QStringLiteral("Refreshing data folder %1 of %2").arg(current).arg(total);
}

TRefreshControl RefreshProgress::Control() {
    TRefreshControl control;
    control.Progress = [this](std::size_t done, std::size_t total) { report(done, total); };
    control.Cancel = [this] {
        if (dialog_) {
            QCoreApplication::processEvents();
        }
        return cancelled_;
    };
    return control;
}

void RefreshProgress::report(std::size_t done, std::size_t total) {
    if (!dialog_) {
        auto* dialog = new QProgressDialog(parent_);
        dialog->setObjectName(QStringLiteral("RefreshProgress"));
        dialog->setAccessibleName(QStringLiteral("Refresh progress"));
        dialog->setWindowTitle(QStringLiteral("Sorvane"));
        dialog->setCancelButtonText(QStringLiteral("Cancel"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        // Otherwise the dialog would reset and hide itself on reaching its maximum.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        // Escape rejects the dialog; the Cancel button (and closing it) cancels it.
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] { cancelled_ = true; });
        QObject::connect(dialog, &QDialog::rejected, dialog, [this] { cancelled_ = true; });
        dialog_ = dialog;
        dialog->setRange(0, static_cast<int>(total));
        dialog->setLabelText(Label(done, total));
        dialog->show();
    }
    dialog_->setMaximum(static_cast<int>(total));
    dialog_->setLabelText(Label(done, total));
    dialog_->setValue(static_cast<int>(done));
    QCoreApplication::processEvents();
}

} // namespace sorvane::ui
