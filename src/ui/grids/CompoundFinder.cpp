// SPDX-License-Identifier: MIT
#include "ui/grids/CompoundFinder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace sorvane::ui {

namespace {
// Finds a compound by any part of its name, typed or picked from the list. placeholder_ tells
// whether the edit line holds the grey hint or real text, and focus, popup and beginSearch clear
// the hint first. The combo box and its completer both lead to choose, which emits compoundChosen
// at once and, 200 ms later, emits finished and empties the line. Until then lastChoice_ is set,
// so a closing popup emits the same name again.
const QString kPlaceholder = QStringLiteral("Start typing a compound name");
}

CompoundFinder::CompoundFinder(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("cbFindCompound"));
    setAccessibleName(QStringLiteral("Find compound"));
    setEditable(true);
    // Pressing Enter must not add the typed text to the list of names.
    setInsertPolicy(NoInsert);
    setMinimumContentsLength(24);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Matches inside a name too: "acet" finds "Paracetamol".
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(this, &QComboBox::textActivated, this, &CompoundFinder::choose);
    connect(completer(), qOverload<const QString&>(&QCompleter::activated), this,
            &CompoundFinder::choose);
    showPlaceholder();
}

void CompoundFinder::setCompoundNames(const QStringList& names) {
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    const bool was = placeholder_;
    clear();
    addItems(sorted);
    // Filling an empty combo box selects its first item, which would otherwise look like a choice.
    setCurrentIndex(-1);
    if (was) {
        // clear() has wiped the hint text, so it is written again.
        showPlaceholder();
    } else {
        clearEditText();
    }
}

void CompoundFinder::setPlaceholderLook(bool on) {
    placeholder_ = on;
    QPalette p = lineEdit()->palette();
    p.setColor(QPalette::Text, on ? QColor(Qt::gray) : QColor(Qt::black));
    lineEdit()->setPalette(p);
    QFont f = lineEdit()->font();
    f.setItalic(on);
    lineEdit()->setFont(f);
}

void CompoundFinder::showPlaceholder() {
    setPlaceholderLook(true);
    lineEdit()->setText(kPlaceholder);
}

void CompoundFinder::beginSearch() {
    if (placeholder_) {
        setPlaceholderLook(false);
        lineEdit()->clear();
    }
}

void CompoundFinder::showPopup() {
    if (placeholder_) {
        setPlaceholderLook(false);
        lineEdit()->clear();
    }
    QComboBox::showPopup();
}

void CompoundFinder::hidePopup() {
    QComboBox::hidePopup();
    if (!lastChoice_.isEmpty()) {
        emit compoundChosen(lastChoice_);
    }
}

void CompoundFinder::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (placeholder_) {
        setPlaceholderLook(false);
        lineEdit()->clear();
    }
    lineEdit()->selectAll();
}

void CompoundFinder::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    // These keys end a search; completing again would reopen the popup.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        return;
    }
    // Keys that produce no text, such as the arrows, do not open the popup.
    if (!event->text().isEmpty() && completer()->popup() && !completer()->popup()->isVisible()) {
        completer()->setCompletionPrefix(lineEdit()->text());
        completer()->complete();
    }
}

void CompoundFinder::choose(const QString& name) {
    // Text that matches no item exactly, case included, is ignored.
    if (name.isEmpty() || findText(name) < 0) {
        return;
    }
    lastChoice_ = name;
    emit compoundChosen(name);
    // With this as context, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(200, this, [this] {
        lastChoice_.clear();
        emit finished();
        clearEditText();
    });
}

} // namespace sorvane::ui
