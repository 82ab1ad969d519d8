// SPDX-License-Identifier: MIT
#include "ui/widgets/ConfigurationBox.h"

#include "ui/widgets/WarningColour.h"

#include "platform/DirectoryList.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace sorvane::ui {

// Builds a read-only path box with a drop-down menu and reports the user's choices as signals,
// without loading anything itself. The path shown in the line edit is the only copy: path() reads
// it back, and rebuildMenu() derives from it the folder whose files are offered. The menu is
// rebuilt on aboutToShow, so files added or removed since the last opening are picked up. The two
// permanent actions live as long as the menu, while the file items are replaced on each rebuild.
ConfigurationBox::ConfigurationBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConfigurationBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edColumnConfiguration"));
    edit_->setAccessibleName(QStringLiteral("Column configuration"));
    edit_->setReadOnly(true);
    edit_->setAutoFillBackground(true);
    layout->addWidget(edit_, 1);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pmColumnConfiguration"));
    editorAction_ =
        menu_->addAction(QStringLiteral("Editor ..."), this, &ConfigurationBox::editorRequested);
    editorAction_->setEnabled(false);
    openAction_ =
        menu_->addAction(QStringLiteral("Open ..."), this, &ConfigurationBox::openRequested);
    connect(menu_, &QMenu::aboutToShow, this, &ConfigurationBox::rebuildMenu);

    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("sbColumnConfiguration"));
    button_->setAccessibleName(QStringLiteral("Column configuration menu"));
    button_->setArrowType(Qt::DownArrow);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setMenu(menu_);
    layout->addWidget(button_);
    // Gives the box its normal background from the start; it needs edit_, so it cannot run before
    // the edit is created.
    setWarning(false);
}

QString ConfigurationBox::path() const {
    return edit_->text();
}

void ConfigurationBox::setPath(const QString& path) {
    edit_->setText(path);
    edit_->setToolTip(path);
    // setText() leaves the cursor at the end, which would scroll a long path so that its beginning
    // is out of sight.
    edit_->setCursorPosition(0);
}

void ConfigurationBox::setWarning(bool warning) {
    warning_ = warning;
    SetWarningBackground(edit_, warning);
}

void ConfigurationBox::setEditorEnabled(bool enabled) {
    editorEnabled_ = enabled;
    editorAction_->setEnabled(enabled);
}

QStringList ConfigurationBox::configurationFiles(const QString& folder) {
    QStringList files;
    if (folder.isEmpty()) {
        return files;
    }
    const std::string dir = QDir::cleanPath(folder).toStdString();
    for (const auto& entry : platform::ListDirectory(dir)) {
        const QString name = QString::fromStdString(entry.name);
        if (!entry.isDirectory && !entry.isHidden &&
            name.endsWith(QLatin1String(".col"), Qt::CaseInsensitive)) {
            files.append(QDir(QString::fromStdString(dir)).filePath(name));
        }
    }
    // Ignoring case puts a.col before B.col, where a plain comparison would list capitals first.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return files;
}

void ConfigurationBox::rebuildMenu() {
    const auto actions = menu_->actions();
    for (QAction* action : actions) {
        // Everything but the two permanent actions goes, including the old separator, so repeated
        // rebuilds do not pile up entries.
        if (action != editorAction_ && action != openAction_) {
            menu_->removeAction(action);
            // Deletion waits for the event loop, so an action whose signal is still being
            // delivered stays alive until that is done.
            action->deleteLater();
        }
    }
    const QString current = path();
    const QStringList files =
        current.isEmpty() ? QStringList() : configurationFiles(QFileInfo(current).absolutePath());
    if (files.isEmpty()) {
        return;
    }
    menu_->addSeparator();
    for (const QString& file : files) {
        const QString nativePath = QDir::toNativeSeparators(file);
        QAction* item = menu_->addAction(nativePath);
        // The path is captured by value because the loop variable is gone by the time the item is
        // clicked. It is emitted with native separators, exactly as captioned.
        connect(item, &QAction::triggered, this,
                [this, nativePath] { emit fileChosen(nativePath); });
    }
}

} // namespace sorvane::ui
