// SPDX-License-Identifier: MIT
// The data grid's three context menus, the value and review-mark items, Sort and Copy.
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPlace.h"

#include "ui/grids/DataGridCopy.h"

#include "model/Data.h"
#include "model/DataFile.h"
#include "model/Review.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace sorvane::ui {

namespace {

// Takes the items a grid added to one of its menus out again.
void RemoveItems(QMenu& menu, QList<QAction*>& items) {
    for (QAction* action : items) {
        // Deletion is deferred to the event loop, so an action whose triggered slot is still
        // running is not destroyed beneath it.
        menu.removeAction(action);
        action->deleteLater();
    }
    items.clear();
}

// The length is passed explicitly, so the conversion does not stop at an embedded null character.
// The bytes are read as UTF-8, which toStdString reverses when a value item is applied.
QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The items of each menu in order: action name and caption; an empty name is a separator.
struct MenuItem {
    const char* name;
    const char* caption;
};

// Names that also occur in kCompoundItems resolve to the same QAction through addItem. The closing
// separator sets off the value items that prepareValueItems appends at the end.
const MenuItem kSampleItems[] = {
    {"ActionLoadDataFile", "Load data file"},
    {"", ""},
    {"ActionCopyToClipboard", "Copy"},
    {"", ""},
    {"ActionExplorer", "Windows explorer"},
    {"", ""},
    {"ActionIntegrateAndQuantitateSelectedDataFiles",
     "Integrate and quantitate selected datafiles"},
    {"ActionQuantitateSelectedDataFiles", "Quantitate selected datafiles"},
    {"", ""},
    {"ActionBatchEditor", "Batch editor ..."},
    {"ActionAddToBatch", "Add to batch ..."},
    {"ActionRemoveFromBatch", "Remove from batch"},
    {"ActionDeleteBatch", "Delete batch ..."},
    {"", ""},
};

const MenuItem kCompoundItems[] = {
    {"ActionQEdit", "QEdit selected compound"},
    {"", ""},
    {"ActionCopyToClipboard", "Copy"},
    {"", ""},
    {"ActionIntegrateCompounds", "Integrate and quantitate selected compounds"},
    {"ActionDeleteCompounds", "QDel selected compounds"},
    {"", ""},
    {"ActionIntegrateAndQuantitateSelectedDataFiles",
     "Integrate and quantitate selected datafiles"},
    {"ActionQuantitateSelectedDataFiles", "Quantitate selected datafiles"},
    {"", ""},
    {"ActionBatchEditor", "Batch editor ..."},
    {"ActionDeleteBatch", "Delete batch ..."},
    {"", ""},
    {"ActionSetAnchor", "Set anchor"},
    {"ActionClearAnchor", "Clear anchor"},
    {"", ""},
    {"ActionClearReview", "Clear review"},
};

} // namespace

// One action exists per name, so enabling or replacing it takes effect in each menu that lists it.
// The caption counts only on first use; later calls with a known name reuse the action as it is. A
// separator returns null.
QAction* DataGrid::addItem(QMenu* menu, const QString& name, const QString& caption) {
    if (name.isEmpty()) {
        menu->addSeparator();
        return nullptr;
    }
    QAction* action = actions_.value(name);
    if (action == nullptr) {
        action = new QAction(caption, this);
        action->setObjectName(name);
        action->setEnabled(false); // until its command is plugged in
        actions_.insert(name, action);
    }
    menu->addAction(action);
    return action;
}

void DataGrid::buildMenus() {
    sampleMenu_ = new QMenu(this);
    sampleMenu_->setObjectName(QStringLiteral("pmSample"));
    compoundMenu_ = new QMenu(this);
    compoundMenu_->setObjectName(QStringLiteral("pmCompound"));
    headerMenu_ = new QMenu(this);
    headerMenu_->setObjectName(QStringLiteral("pmColumnHeader"));
    // The menus must be filled before the menuAction lookups below, which ask for actions that
    // addItem creates here.
    for (const MenuItem& item : kSampleItems) {
        addItem(sampleMenu_, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
    }
    for (const MenuItem& item : kCompoundItems) {
        addItem(compoundMenu_, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
    }
    addItem(headerMenu_, QStringLiteral("ActionSort"), QStringLiteral("Sort"));
    sampleMenu_->setDefaultAction(menuAction(QStringLiteral("ActionLoadDataFile")));
    compoundMenu_->setDefaultAction(menuAction(QStringLiteral("ActionQEdit")));

    QAction* copy = menuAction(QStringLiteral("ActionCopyToClipboard"));
    // addItem leaves actions disabled for outside commands to replace. Copy, Sort and Clear review
    // are served by the grid itself, so they are enabled right here.
    copy->setEnabled(true);
    copy->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    // The shortcut also fires while a child such as a cell editor has the focus, which is why
    // copyToClipboard deals with an open editor first. The shortcut needs the action on the grid
    // itself, not just in the menus.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    connect(copy, &QAction::triggered, this, &DataGrid::copyToClipboard);

    QAction* sort = menuAction(QStringLiteral("ActionSort"));
    sort->setEnabled(true);
    connect(sort, &QAction::triggered, this, &DataGrid::sortBySortColumn);

    QAction* clearReview = menuAction(QStringLiteral("ActionClearReview"));
    clearReview->setEnabled(true);
    connect(clearReview, &QAction::triggered, this, [this] {
        ApplyReviewToSelection(selectionRect(), "", model_->columns(), model_->dataSet());
        model_->refreshAll();
        updateAllViewports();
        emit marksChanged();
    });
}

void DataGrid::setMenuAction(const QString& name, QAction* action) {
    QAction* old = actions_.value(name);
    // Unknown names, a null action and the action already in place change nothing, so only names
    // that buildMenus registered can be replaced.
    if (old == nullptr || action == nullptr || old == action) {
        return;
    }
    for (QMenu* menu : {sampleMenu_, compoundMenu_, headerMenu_}) {
        if (menu->actions().contains(old)) {
            // Inserting in front of the old action before removing it keeps the item's position.
            // The default role moves along, so a double-click default such as ActionQEdit is not
            // lost on replacement.
            menu->insertAction(old, action);
            if (menu->defaultAction() == old) {
                menu->setDefaultAction(action);
            }
            menu->removeAction(old);
        }
    }
    actions_.insert(name, action);
    // Only placeholders made by addItem have the grid as parent and are deleted here; an action
    // plugged in from elsewhere stays with its owner.
    if (old->parent() == this) {
        old->deleteLater();
    }
}

void DataGrid::rebuildReviewItems() {
    // Old items go before the null test, so a grid left without reviews shows none from an earlier
    // list.
    RemoveItems(*compoundMenu_, reviewItems_);
    const TReviewList* reviews = model_->reviews();
    if (reviews == nullptr) {
        return;
    }
    for (const TReview& review : reviews->Items()) {
        QAction* action = compoundMenu_->addAction(QStringLiteral("Review: ") + Text(review.Text));
        // The lambda keeps its own copy, so the item still works if the review list changes later.
        // The caption could not serve as the source because it carries the "Review: " prefix.
        const std::string text = review.Text;
        connect(action, &QAction::triggered, this, [this, text] {
            ApplyReviewToSelection(selectionRect(), text, model_->columns(), model_->dataSet());
            model_->refreshAll();
            updateAllViewports();
            emit marksChanged();
        });
        reviewItems_ << action;
    }
}

void DataGrid::prepareValueItems() {
    // Runs from rightClick each time the sample menu opens, because the items depend on the
    // current column and the edit switch. Removal comes before the early returns, so no items of
    // another column linger.
    RemoveItems(*sampleMenu_, valueItems_);
    const TData* data = model_->dataSet();
    const QModelIndex current = currentIndex();
    if (!model_->editSwitch() || data == nullptr || !current.isValid()) {
        return;
    }
    // Only the column's kind matters here, so row -1 stands in for a data row.
    const TCellAddress a = model_->address(current.column(), -1);
    if (a.Column == nullptr) {
        return;
    }
    const TGridColumnType type = a.Column->GridColumnType;
    for (const std::string& item : ValueMenuItems(type, data->Level)) {
        QAction* action = sampleMenu_->addAction(Text(item));
        // The kind is fixed when the menu is prepared, while the selection and data set are read
        // when the item is chosen; hence the second null test.
        connect(action, &QAction::triggered, this, [this, type, action] {
            if (model_->dataSet() == nullptr) {
                return;
            }
            ApplyValueToSelection(selectionRect(), type, action->text().toStdString(),
                                  *model_->dataSet());
            model_->refreshAll();
            updateAllViewports();
            emit marksChanged();
            emit valuesWritten();
        });
        valueItems_ << action;
    }
}

QMenu* DataGrid::rightClick(QTableView* view, const QPoint& pos) {
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) {
        return nullptr;
    }
    const QPoint global = view->viewport()->mapToGlobal(pos);
    const TCellAddress a = model_->address(index.column(), index.row());
    QMenu* menu = nullptr;
    // In a row whose file is marked, a click on any column opens the sample menu and leaves the
    // selection alone, so the marked files stay the target.
    if (a.DataCompound.DataFile && a.DataCompound.DataFile->Selected) {
        menu = sampleMenu_;
    } else {
        // A click inside the selection keeps it, so a command can act on the whole range. With
        // column 2, rows 3 to 5 selected, a click on row 4 changes nothing, but one on row 8
        // selects just that cell. Fixed cells never move the selection.
        if (!selectionRect().Contains(index.column(), index.row()) &&
            !isFixedCell(index.column(), index.row())) {
            setSelectionRect({index.column(), index.row(), index.column(), index.row()});
        }
        if (index.row() < 2) {
            menu = headerMenu_;
        } else if (a.iCompound >= 0) {
            menu = compoundMenu_;
            updateAllViewports();
            emit marksChanged();
        } else {
            menu = sampleMenu_;
        }
    }
    // Value items and the signal's receivers must be done with the menu before it is shown. popup
    // does not wait for a choice, so the caller gets the menu back while it is still open.
    if (menu == sampleMenu_) {
        prepareValueItems();
    }
    emit menuAboutToOpen(menu);
    menu->popup(global);
    return menu;
}

void DataGrid::sortByColumn(int column) {
    const TCellAddress a = model_->address(column, -1);
    setSortColumn(a.Column, a.iCompound);
    sortBySortColumn();
}

// The column alone is not enough: one set of compound columns repeats for each compound, and the
// index tells which repetition is meant.
void DataGrid::setSortColumn(const TColumn* column, int compound) {
    sortColumn_ = column;
    sortCompound_ = compound;
}

void DataGrid::sortBySortColumn() {
    TData* data = model_->dataSet();
    if (data == nullptr || sortColumn_ == nullptr) {
        return;
    }
    // Taken before Sort, because afterwards the same row may show another file, and restored only
    // once the model has announced the new order.
    const TDataGridPlace place = TakePlace(*this); // the selection stays on its data files
    data->Sort(sortColumn_, sortCompound_);
    model_->refreshAll();
    RestorePlace(*this, place);
    updateAllViewports();
    emit sorted();
}

void DataGrid::copyToClipboard() {
    if (state() == EditingState) {
        // With a line editor focused, only its selected text is copied; with nothing selected the
        // clipboard keeps its content. Any other focus falls through to copying cells.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            if (editor->hasSelectedText()) {
                QApplication::clipboard()->setText(editor->selectedText());
            }
            return;
        }
    }
    if (model_->dataSet() == nullptr) {
        return;
    }
    const TGridRange range = selectionRect();
    // Both formats read through cellText, so the clipboard gets the text the grid shows.
    const TCellText text = [this](int column, int row) { return model_->cellText(column, row); };
    auto* mime = new QMimeData;
    mime->setText(Text(DataGridCopyText(range, text)));
    mime->setHtml(Text(DataGridCopyHtml(range, text)));
    // The clipboard takes ownership of the mime object.
    QApplication::clipboard()->setMimeData(mime);
}

} // namespace sorvane::ui
