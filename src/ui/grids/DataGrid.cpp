// SPDX-License-Identifier: MIT
#include "ui/grids/DataGrid.h"

#include "ui/grids/CompoundFinder.h"
#include "ui/grids/DataGridDelegate.h"
#include "ui/grids/DataGridSizing.h"
#include "ui/grids/GridKeys.h"

#include "columns/QcNavigation.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace sorvane::ui {

namespace {
// Turns the data set, columns and review list into a frozen grid and routes the user's input. Rows
// 0 and 1 are headers, so the data file at position i stands in row i + 2; every conversion
// between the two relies on this. rebuild() and clear() fill the model first, because freezing,
// merging and sizing read its layout. Viewport presses arrive through eventFilter() and
// mouseEvent(), and keys through keyPressEvent() and handleGridKey(); they end in the model's
// marks, a menu, the finder or a signal. Selection changes pass through selectionRect(), the one
// form in which the marks and the other grid see them.
constexpr int kRowHeight = 22;
constexpr int kRowNumberWidth = 30;
constexpr int kSpare = 2;
constexpr int kCellTextMargins = 6; // DataGridDelegate's margin, both sides

// Reads the bytes as UTF-8, the encoding goToCompound() converts back to, so a name sent to the
// finder compares equal to its header again.
QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

// The order matters: setModel() creates the selection model, so the connections to
// selectionModel() have to come after it.
DataGrid::DataGrid(QWidget* parent) : FrozenTableView(parent), model_(new DataGridModel(this)) {
    setObjectName(QStringLiteral("DataGrid"));
    setAccessibleName(QStringLiteral("Data grid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A low minimum lets narrow columns keep their computed width instead of being widened to the
    // style's minimum.
    horizontalHeader()->setMinimumSectionSize(4);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    model_->setButtonFace(palette().color(QPalette::Button));
    model_->setFont(font());
    setModel(model_);
    // A view does not own its delegate; the grid as parent deletes it.
    setItemDelegate(new DataGridDelegate(this));
    // The overlays open an editor on a double click alone; the key triggers stay with the main
    // view.
    for (QTableView* view : overlays()) {
        view->setEditTriggers(DoubleClicked);
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataGrid::onSelectionChanged);
    // A sort moves the data files to other rows: the rows hidden by the QC switch follow them.
    connect(this, &DataGrid::sorted, this, &DataGrid::applyQcFilter);
    // When nothing is selected, selectionRect() falls back to the current cell. Moving that cell
    // then changes the rectangle without a selectionChanged signal, so the handler is called by
    // hand.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                model_->setCurrentRow(current.row());
                if (selectionModel()->selection().isEmpty()) {
                    onSelectionChanged();
                }
                updateAllViewports();
                emit currentCellChanged(current.column(), current.row());
            });
    connect(model_, &DataGridModel::valuesStored, this, [this] {
        updateAllViewports();
        emit marksChanged();
        emit valuesWritten();
    });
    connect(this, &FrozenTableView::columnResizedByUser, this, &DataGrid::onColumnResized);
    buildMenus();
    // clear() also rebuilds the review items of the compound menu, so the menus must exist before
    // it.
    clear();
}

// marksChanged is sent although no mark changes, because the chromatogram grid repaints on it.
void DataGrid::setEditSwitch(bool on) {
    model_->setEditSwitch(on);
    updateAllViewports();
    emit marksChanged();
}

// The remembered sort column points into the column set, so it is dropped before the model lets go
// of that set. The spans of the last header row are removed as well, since the two remaining
// columns no longer match them.
void DataGrid::clear() {
    setSortColumn(nullptr, -3);
    model_->clear();
    setFrozen(2, 1);
    clearCellSpans();
    setColumnWidth(0, kRowNumberWidth);
    rebuildReviewItems();
}

// The model works on the caller's objects: goToQcFlag() and applyQcFilter() read them long after
// this returns. They must therefore stay alive until the next rebuild() or clear().
void DataGrid::rebuild(TData* data, const TColumns& columns, const TReviewList* reviews) {
    setSortColumn(nullptr, -3); // the columns may be new
    model_->rebuild(data, &columns, reviews);
    // The fixed column count belongs to the new layout, so this and the header merge follow the
    // model's rebuild.
    setFrozen(2, model_->layout().FixedColumnCount());
    mergeHeaderRow();
    sizeColumns();
    rebuildReviewItems();
    if (finder_ && data) {
        QStringList names;
        for (const std::string& name : columns.MainSet().CompoundNames) {
            names << Text(name);
        }
        finder_->setCompoundNames(names);
    }
    // Handed straight to the model and not through onSelectionChanged(), so this step does not ask
    // the chromatogram grid to follow.
    model_->setSelection(selectionRect());
    applyQcFilter();
    updateAllViewports();
}

// Works in data positions and compound numbers, then maps the hit back to a grid cell. The column
// shown is that of the rule of the cell's first flag.
bool DataGrid::goToQcFlag(bool forward) {
    const TData* data = model_->dataSet();
    const TColumns* columns = model_->columns();
    const TQcFlagList* flags = columns ? columns->MainSet().QcFlags : nullptr;
    if (data == nullptr || flags == nullptr) {
        return false;
    }
    const QModelIndex current = currentIndex();
    // -1 and -1 stand before the first data cell, so a search from a header row or without a
    // current cell starts there. From grid row 5 the search starts at position 3. Columns outside
    // the compound bands are raised to compound -1, which sorts before compound 0 of the same row.
    int row = -1;
    int compound = -1;
    if (current.isValid() && current.row() >= 2) {
        row = current.row() - 2;
        compound = std::max(model_->address(current.column(), -1).iCompound, -1);
    }
    const auto next = NextQcCell(QcFlaggedCells(*flags, *data), row, compound, forward);
    if (!next) {
        return false;
    }
    const auto at = flags->FlagsAt((*data)[static_cast<std::size_t>(next->row)], next->compound);
    const int column = model_->qcFlagColumn(next->compound, at.front()->Flag.rule);
    // A flag whose rule has no column in the grid gives a negative column; the current cell then
    // stays where it is.
    if (column < 0) {
        return false;
    }
    const QModelIndex target = model_->index(next->row + 2, column);
    setCurrentIndex(target);
    scrollTo(target);
    return true;
}

void DataGrid::setQcFlaggedOnly(bool on) {
    qcFlaggedOnly_ = on;
    applyQcFilter();
    updateAllViewports();
}

// Sets every data row to hidden or shown, so switching the filter off also brings rows back. With
// the switch on and no flag list, all rows with a data file are hidden. A row beyond the data,
// such as the blank third row after clear(), stays visible.
void DataGrid::applyQcFilter() {
    const TData* data = model_->dataSet();
    const TColumns* columns = model_->columns();
    const TQcFlagList* flags = columns ? columns->MainSet().QcFlags : nullptr;
    for (int row = 2; row < model_->rowCount(); ++row) {
        const auto position = static_cast<std::size_t>(row - 2);
        const bool hidden = qcFlaggedOnly_ && data != nullptr && position < data->size() &&
                            (flags == nullptr || flags->CountFor((*data)[position]) == 0);
        setRowHidden(row, hidden);
        // The overlays keep their own hidden rows; unless they follow, the frozen columns no
        // longer line up with the scrolling part.
        for (QTableView* overlay : overlays()) {
            if (overlay != nullptr) {
                overlay->setRowHidden(row, hidden);
            }
        }
    }
}

// Walks row 0 and closes a run of equal texts when the text changes, at the fixed edge or at the
// end. The loop runs to column == columns so that the last run is closed too. With 3 fixed columns
// of 8 and the texts S S A A A B B from column 1, the spans are columns 1-2, 3-5 and 6-7.
void DataGrid::mergeHeaderRow() {
    clearCellSpans();
    const int columns = model_->columnCount();
    const int fixed = model_->layout().FixedColumnCount();
    int start = 1;
    // Equal neighbours merge, but never across the edge of the fixed columns.
    for (int column = 2; column <= columns; ++column) {
        const bool edge = column == fixed;
        if (column < columns && !edge &&
            model_->cellText(column, 0) == model_->cellText(start, 0)) {
            continue;
        }
        // A single cell needs no span, and blank neighbours stay separate cells.
        if (column - start > 1 && !model_->cellText(start, 0).empty()) {
            setCellSpan(0, start, 1, column - start);
        }
        start = column;
    }
}

// Adds 8 pixels to the texts: 6 for the delegate's margins and 2 to spare. Reject columns hold a
// check box, so the callback supplies the box's width plus the margins for them and 0 for others.
void DataGrid::sizeColumns() {
    const int margin = kCellTextMargins;
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + margin;
    const std::vector<int> widths =
        DataGridColumnWidths(*model_, font(), margin + kSpare, [this, indicator](int column) {
            return model_->isRejectColumn(column) ? indicator : 0;
        });
    for (std::size_t column = 0; column < widths.size(); ++column) {
        setColumnWidth(static_cast<int>(column), column == 0 ? kRowNumberWidth : widths[column]);
    }
}

// Returns the box around all selected ranges. Columns 3-5 in rows 2-4 together with columns 4-8 in
// row 6 give left 3, top 2, right 8, bottom 6. With neither a selection nor a current cell the
// result is a default TGridRange.
TGridRange DataGrid::selectionRect() const {
    TGridRange rect;
    const QItemSelection selection = selectionModel()->selection();
    bool first = true;
    for (const QItemSelectionRange& range : selection) {
        if (first) {
            rect = {range.left(), range.top(), range.right(), range.bottom()};
            first = false;
            continue;
        }
        rect.Left = std::min(rect.Left, range.left());
        rect.Top = std::min(rect.Top, range.top());
        rect.Right = std::max(rect.Right, range.right());
        rect.Bottom = std::max(rect.Bottom, range.bottom());
    }
    if (first) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            rect = {current.column(), current.row(), current.column(), current.row()};
        }
    }
    return rect;
}

// A rectangle that is empty or reaches past the last column or row is ignored, leaving the
// selection as it was.
void DataGrid::setSelectionRect(const TGridRange& rect) {
    if (rect.IsEmpty() || rect.Right >= model_->columnCount() ||
        rect.Bottom >= model_->rowCount()) {
        return;
    }
    const QModelIndex topLeft = model_->index(rect.Top, rect.Left);
    // NoUpdate moves the current cell without touching the selection; the next call then replaces
    // the selection in one step.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, model_->index(rect.Bottom, rect.Right)),
                             QItemSelectionModel::ClearAndSelect);
}

void DataGrid::onSelectionChanged() {
    const TGridRange rect = selectionRect();
    model_->setSelection(rect);
    // The selection signal carries no modifiers, so the Ctrl state is asked from the application.
    const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // The marks decide whether the chromatogram grid follows. The QRect is built from two corner
    // points, so its right() and bottom() are the last selected cell: columns 4 to 6 give right()
    // 6.
    if (marks().SelectionChanged(rect, ctrl, signalCount_, model_->dataSet())) {
        emit chromSelectionRequested(
            QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)));
    }
    updateAllViewports();
}

bool DataGrid::isFixedCell(int column, int row) const {
    return row < 2 || column < model_->layout().FixedColumnCount();
}

// Gives the same column of each compound band the new width. With DF + DS = 5, CC = 4 and NC = 3,
// resizing column 11 gives place 1 and sets columns 7, 11 and 15. Other columns return early, and
// the CC test keeps the remainder from dividing by zero.
void DataGrid::onColumnResized(int column, int width) {
    const TDataGridCounts& l = model_->layout();
    const TCellAddress a = model_->address(column, -1);
    if (a.iCompound < 0 || l.CC <= 0) {
        return;
    }
    const int place = (column - l.DF - l.DS - 1) % l.CC;
    // Painting is held back so that the bands change together, not one after another.
    setUpdatesEnabled(false);
    for (int band = 0; band < l.NC; ++band) {
        setColumnWidth(l.DF + l.DS + 1 + band * l.CC + place, width);
    }
    setUpdatesEnabled(true);
}

// finder_ is a QPointer and turns null when the finder is destroyed. The names are not passed
// here; they come with rebuild().
void DataGrid::setCompoundFinder(CompoundFinder* finder) {
    finder_ = finder;
    if (finder_) {
        connect(finder_, &CompoundFinder::compoundChosen, this, &DataGrid::goToCompound);
    }
}

// Takes the first column from the left whose row 0 text is exactly the name, which for a band is
// its first column.
bool DataGrid::goToCompound(const QString& name) {
    const std::string wanted = name.toStdString();
    for (int column = 1; column < model_->columnCount(); ++column) {
        if (model_->cellText(column, 0) == wanted) {
            scrollColumnToLeft(column);
            // Keeps the current row but never lands on a header: without a current cell the row is
            // -1 and becomes 2. The upper limit keeps it inside the grid.
            const int row = std::max(currentIndex().row(), 2);
            setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), column));
            return true;
        }
    }
    return false;
}

// A cell without a data file does nothing. The signals carry no cell or file.
void DataGrid::runCellCommand(int column, int row) {
    const TCellAddress a = model_->address(column, row);
    if (!a.DataCompound.hasDataFile()) {
        return;
    }
    const bool compound = a.iCompound >= 0;
    const QMetaMethod signal = compound ? QMetaMethod::fromSignal(&DataGrid::qEditRequested)
                                        : QMetaMethod::fromSignal(&DataGrid::loadDataFileRequested);
    // An emitted signal without a receiver would vanish silently, so that case leaves a line in
    // the program log instead.
    if (!isSignalConnected(signal)) {
        ProgramLog().Write(std::string(compound ? "QEdit selected compound" : "Load data file") +
                           ": the command is not available in this build (" +
                           a.DataCompound.DataFile->FileName + ")");
        return;
    }
    if (compound) {
        emit qEditRequested();
    } else {
        emit loadDataFileRequested();
    }
}

QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    // The range selection is one rectangle: a press starts a new one, with or without Ctrl
    // (Ctrl-clicks make marks, not a second range); Shift and dragging extend it.
    if (event != nullptr && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (!mouse->modifiers().testFlag(Qt::ShiftModifier)) {
            return QItemSelectionModel::ClearAndSelect;
        }
    }
    // setCurrentIndex() asks with a null event; that case and everything but a plain press keep
    // the base behaviour.
    return FrozenTableView::selectionCommand(index, event);
}

bool DataGrid::handleGridKey(QKeyEvent* event, bool charactersToFinder) {
    if (event->key() == Qt::Key_F8) {
        goToQcFlag(!event->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            // Enter in a header row acts on the first data row: rows 0 and 1 become 2.
            runCellCommand(current.column(), std::max(current.row(), 2));
        }
        // Enter counts as used even without a current cell, so it does not reach the base class.
        return true;
    }
    const QString text = event->text();
    // The mask drops the keypad flag, so digits from the numeric keypad start a search too.
    const auto modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // Keys without text give -1 and fail the range test. Just the low byte counts, so U+0142 gives
    // 0x42 and passes.
    const int low = text.isEmpty() ? -1 : (text.at(0).unicode() & 0xFF);
    if (charactersToFinder && modifiers == Qt::NoModifier && low >= 0x30 && low <= 0x6F &&
        finder_) {
        // The placeholder must be gone before the key arrives, or the character would meet its
        // text. The key is then sent again to the finder's line edit so that the first character
        // typed is not lost. sendEvent() returns after delivery, which is why the event may live
        // on the stack.
        finder_->beginSearch();
        finder_->setFocus(Qt::OtherFocusReason);
        QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers(), text);
        QApplication::sendEvent(finder_->lineEdit() ? static_cast<QObject*>(finder_->lineEdit())
                                                    : finder_.data(),
                                &again);
        return true;
    }
    return false;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // While an editor is open the grid's own keys are off, so Enter and F8 do not run commands.
    if (state() == EditingState) {
        FrozenTableView::keyPressEvent(event);
        return;
    }
    if (OpensContextMenu(*event)) {
        // The positions in this event are not used: contextMenuEvent() places the menu by the
        // current cell.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(),
                               event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    const QModelIndex current = currentIndex();
    const bool editable = current.isValid() && model_->canEdit(current.column(), current.row());
    // In an editable cell a typed character opens the editor, so characters go to the finder just
    // from cells that cannot be edited.
    if (handleGridKey(event, !editable)) {
        return;
    }
    FrozenTableView::keyPressEvent(event);
}

// Runs before the view handles the event. Returning true keeps the event from the view; false lets
// its normal selecting and editing go on.
bool DataGrid::mouseEvent(QTableView* view, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        // A context-menu event is not a mouse event: it carries only a position.
        rightClick(view, static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view->indexAt(mouse->position().toPoint());
    const bool ctrl = mouse->modifiers().testFlag(Qt::ControlModifier);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Set for any button, ahead of the right-button return, so that "Sort" in the menu a right
        // click opens uses the column under the mouse.
        if (index.isValid()) {
            const TCellAddress a = model_->address(index.column(), -1);
            setSortColumn(a.Column, a.iCompound);
        }
        if (mouse->button() == Qt::RightButton) {
            return true; // the context menu decides about the selection
        }
        if (mouse->button() == Qt::LeftButton) {
            // The view has not yet moved to the pressed cell, so selectionRect() still gives the
            // selection being left, which the marks need.
            if (ctrl && index.isValid() && index != currentIndex()) {
                marks().CellChanging(selectionRect(), ctrl, true, model_->columns(),
                                     model_->dataSet());
            }
            model_->setPrimaryButtonDown(true);
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The index is not tested: a release outside the cells must still end the button state set
        // by the press.
        if (mouse->button() == Qt::LeftButton) {
            model_->setPrimaryButtonDown(false);
            marks().MouseUp(selectionRect(), ctrl, model_->columns(), model_->dataSet());
            updateAllViewports();
            emit marksChanged();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        // An editable cell opens its editor (the view's own double click); any other runs the
        // cell's command.
        if (mouse->button() == Qt::LeftButton && index.isValid() &&
            !model_->canEdit(index.column(), index.row()) &&
            model_->address(index.column(), index.row()).DataCompound.hasDataFile()) {
            // The data file was tested above, so commandByDoubleClick is not sent for a cell on
            // which runCellCommand() would do nothing.
            runCellCommand(index.column(), index.row());
            emit commandByDoubleClick();
        }
        return false;
    default:
        return false;
    }
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The Menu key and Shift+F10 open the menu of the current cell, below the cell where it
    // shows (mouse right-clicks reach the viewports, see eventFilter).
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        event->ignore();
        return;
    }
    // Scrolling may move the cell, so the view and the rectangle are looked up afterwards. The
    // point is in that view's viewport coordinates.
    scrollTo(current);
    QTableView* view = viewShowing(current);
    rightClick(view, view->visualRect(current).center());
}

// The base class goes first, and what it consumes goes no further. Events of objects that are not
// a viewport of the grid or its overlays pass through.
bool DataGrid::eventFilter(QObject* object, QEvent* event) {
    if (FrozenTableView::eventFilter(object, event)) {
        return true;
    }
    QTableView* view = viewOfViewport(object);
    if (view == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return mouseEvent(view, event);
    default:
        return false;
    }
}

} // namespace sorvane::ui
