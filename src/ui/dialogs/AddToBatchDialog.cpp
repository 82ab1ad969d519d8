// SPDX-License-Identifier: MIT
#include "ui/dialogs/AddToBatchDialog.h"

#include "datafolder/Log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/FileDialogs.h"

namespace sorvane::ui {

// Asks for a batch name and hands it to AddToBatch. The constructor fills an editable drop-down
// with the folder's batch names; accept() then checks the typed text and closes the dialog only
// when it passes. run() executes the dialog modally and passes it to addNames(), which reads the
// result code, so the dialog must have been closed before addNames() can append.
AddToBatchDialog::AddToBatchDialog(const QString& folder, FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent), folder_(folder), dialogs_(dialogs) {
    setObjectName("fmAddToBatch");
    setWindowTitle("Add to batch");
    nameBox_ = new QComboBox(this);
    nameBox_->setObjectName("cbBatchName");
    nameBox_->setEditable(true);
    nameBox_->setInsertPolicy(QComboBox::NoInsert);
    nameBox_->setAccessibleName("New or existing batch");
    nameBox_->setMinimumWidth(260);
    for (const std::string& name : ListBatchNames(folder.toStdString())) {
        nameBox_->addItem(QString::fromStdString(name));
    }
    // Adding the first item to an empty combo box makes it current and shows its text, so the edit
    // field is blanked to avoid offering an existing batch by default.
    nameBox_->setEditText(QString());
    auto* label = new QLabel("New or existing batch", this);
    label->setBuddy(nameBox_);

    okButton_ = new QPushButton("OK", this);
    okButton_->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    connect(okButton_, &QPushButton::clicked, this, &AddToBatchDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &AddToBatchDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(nameBox_);
    layout->addLayout(buttons);
    nameBox_->setFocus();
}

QString AddToBatchDialog::batchName() const {
    return nameBox_->currentText();
}

void AddToBatchDialog::accept() {
    const QString name = nameBox_->currentText().trimmed();
    // The trimmed text goes back into the box because batchName() returns the box's text as it
    // stands; " run1 " is later read as "run1".
    nameBox_->setEditText(name);
    if (name.isEmpty()) {
        dialogs_.message(this, "Please enter a batch file name");
    } else if (HasInvalidPathChar(name.toStdString())) {
        dialogs_.message(this, "Illegal batch name");
    } else {
        QDialog::accept();
    }
}

QString AddToBatchDialog::addNames(AddToBatchDialog& dialog, const TAddToBatchNames& names) {
    // The result is Accepted only after accept() let the name through; a cancelled dialog writes
    // nothing.
    if (dialog.result() != QDialog::Accepted) {
        return {};
    }
    try {
        return QString::fromStdString(
            AddToBatch(dialog.folder_.toStdString(), dialog.batchName().toStdString(), names));
    } catch (const std::exception& e) {
        ProgramLog().Write(e.what());
        // The dialog is already closed here, so the message belongs to its parent window.
        dialog.dialogs_.message(dialog.parentWidget(), QString::fromStdString(e.what()));
        return {};
    }
}

QString AddToBatchDialog::run(QWidget* parent, const QString& dataSetFolder,
                              const TAddToBatchNames& names, FileDialogs& dialogs) {
    AddToBatchDialog dialog(dataSetFolder, dialogs, parent);
    dialog.exec();
    return addNames(dialog, names);
}

} // namespace sorvane::ui
