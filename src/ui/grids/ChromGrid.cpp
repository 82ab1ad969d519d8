// SPDX-License-Identifier: MIT
#include "ui/grids/ChromGrid.h"

#include "columns/Column.h"
#include "columns/Columns.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "ui/grids/ChromDelegate.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/GridKeys.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace sorvane::ui {

namespace {

// Width of the strip left of the fixed columns by which rows are resized.
constexpr int kRowGripWidth = 5;

// The style of the application without the item-view row panel: the delegate paints every
// cell's whole background, and the panel (drawn before every cell) would only cost time on a
// page of thousands of pictures.
class TNoRowPanelStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelItemViewRow) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }
};

} // namespace

// Two table views share one model, one delegate and one selection model. This view shows the
// picture columns; frozen_ lies over its left edge and shows the fixed columns, so they stay put
// when the pictures scroll sideways.
TChromGrid::TChromGrid(QWidget* parent)
    : QTableView(parent), model_(new TChromGridModel(this)),
      delegate_(new TChromDelegate(*model_, this)), frozen_(new QTableView(this)) {
    setAccessibleName(QStringLiteral("Chromatogram grid"));
    auto* style = new TNoRowPanelStyle;
    // QWidget::setStyle does not take ownership, so the parent is what deletes the style with the
    // grid.
    style->setParent(this);
    setStyle(style);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerItem);
    setEditTriggers(EditKeyPressed | SelectedClicked);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        // Pictures may be as small as one pixel; the style's usual minimum section size would stop
        // the headers from going that low.
        h->setMinimumSectionSize(1);
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setHighlightSections(false);
    }
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    frozen_->setAccessibleName(QStringLiteral("Chromatogram grid fixed columns"));
    frozen_->setModel(model_);
    frozen_->setItemDelegate(delegate_);
    // Must follow setModel, which gives the view a fresh selection model of its own. Sharing this
    // one makes a selection run across fixed and picture columns.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionMode(ContiguousSelection);
    frozen_->setVerticalScrollMode(ScrollPerItem);
    frozen_->setEditTriggers(EditKeyPressed | SelectedClicked);
    // Keyboard focus stays with the main view, so keyPressEvent sees the keys even after a click
    // on a fixed column.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameStyle(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->verticalHeader()->setFixedWidth(kRowGripWidth);
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    frozen_->horizontalHeader()->setMinimumSectionSize(1);
    frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frozen_->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    frozen_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keeps the overlay above the picture viewport, which would otherwise be able to cover it.
    viewport()->stackUnder(frozen_);
    viewport()->installEventFilter(this);
    frozen_->viewport()->installEventFilter(this);
    // Every pixel of the viewport is painted by paintEvent (the cells fill themselves, the rest
    // is filled there): the background fill before each paint would be done twice.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TChromGrid::OnScrolled);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TChromGrid::OnColumnResized);
    // A fixed column is visible only in the overlay. Its new width is copied to the hidden column
    // here, and UpdateFrozen then moves the left edge of the pictures to match.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (!applying_) {
                    setColumnWidth(column, size);
                    UpdateFrozen();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TChromGrid::OnRowResized);
    connect(frozen_->verticalHeader(), &QHeaderView::sectionResized, this,
            &TChromGrid::OnRowResized);
    connect(this, &QTableView::doubleClicked, this, &TChromGrid::OnDoubleClicked);
    connect(frozen_, &QTableView::doubleClicked, this, &TChromGrid::OnDoubleClicked);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    // SelectCells raises mirroring_ while it changes the selection, so only other changes are
    // announced. Without that, two grids mirroring each other could answer back and forth.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!mirroring_) {
            emit GridSelectionChanged();
        }
    });
    connect(frozen_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = frozen_->indexAt(pos);
        if (index.isValid()) {
            emit CellMenuRequested(frozen_->viewport()->mapToGlobal(pos), index.row() + 1,
                                   index.column());
        }
    });
    for (QHeaderView* h : {horizontalHeader(), frozen_->horizontalHeader()}) {
        connect(h, &QWidget::customContextMenuRequested, this, [this, h](const QPoint& pos) {
            emit CellMenuRequested(h->mapToGlobal(pos), 0, h->logicalIndexAt(pos));
        });
    }
    // Comes last because it uses the views, headers and connections set up above; it leaves the
    // grid in the same state as a later call without a data set.
    Rebuild(nullptr, nullptr, {});
}

TChromGrid::~TChromGrid() = default;

void TChromGrid::SetCompoundSelection(const bool* mode) {
    delegate_->SetCompoundSelection(mode);
}

// The view keeps its place: a refresh comes back at the remembered top row (the start of its
// band when the signals changed), a grid without data set at the top.
void TChromGrid::Rebuild(TData* data, const TColumns* columns, const TChromSwitches& switches) {
    // Read before the model changes and put back afterwards; SelectCells clamps it to the new
    // number of rows and columns.
    const auto selection = GridSelection();
    // While this is set, OnScrolled only keeps the overlay in step. A scroll bar that jumps during
    // the rebuild therefore cannot overwrite the remembered top row.
    applying_ = true;
    model_->Rebuild(data, columns, switches);
    applying_ = false;
    if (model_->Data() == nullptr) {
        *topRow_ = 1;
    }
    model_->SetTopRow(*topRow_);
    if (selection) {
        SelectCells(*selection, selection->Top, selection->Left);
    }
    // Applies the sizes to the new rows and columns, and through RestoreTopRow also brings the
    // view back to its place.
    SetPictureSize(pictureSize_);
}

void TChromGrid::RestoreTopRow() {
    const TChromLayout& l = model_->Layout();
    if (model_->Data() == nullptr || l.S == 0) {
        return; // no bands: the remembered row waits for the next data set with signals on
    }
    // The data set may have shrunk since the row was stored, so it is first brought into the
    // present range of rows, with 1 as the least.
    const int wanted = std::clamp(*topRow_, 1, std::max(l.RowCount() - 1, 1));
    *topRow_ = l.SnapTopRow(wanted, wanted + 1); // the start of its band
    model_->SetTopRow(*topRow_);
    // The scroll range must reflect the new row heights and count before the value is set, or the
    // scroll bar would clamp it to the old range.
    updateGeometries();
    verticalScrollBar()->setValue(*topRow_ - 1);
    if (verticalScrollBar()->value() != *topRow_ - 1) {
        // Past the end of the scroll range: the band start nearest to where the view stopped.
        OnScrolled(verticalScrollBar()->value());
    }
}

void TChromGrid::SetTopRowStore(int* row) {
    // The pointer is kept, not the number: scrolling writes through it. The caller's int must
    // therefore live as long as the grid uses it.
    topRow_ = row != nullptr ? row : &ownTopRow_;
    RestoreTopRow();
}

void TChromGrid::SetPictureSize(int pixels) {
    pictureSize_ = std::max(pixels, 1);
    setUpdatesEnabled(false);
    // The fixed columns come first because ApplySizes ends in UpdateFrozen, which adds up their
    // widths. The top row is restored only after both, when the row heights are final.
    SizeFixedColumns();
    ApplySizes(pictureSize_, pictureSize_);
    setUpdatesEnabled(true);
    RestoreTopRow();
    if (isVisible() && currentIndex().isValid()) {
        scrollTo(currentIndex(), PositionAtCenter);
    }
    RepaintAll();
}

void TChromGrid::SizeFixedColumns() {
    const TChromLayout& l = model_->Layout();
    const QFontMetrics fm(font());
    // Fixed cells of the current file are drawn bold, so widths are measured in bold. Otherwise
    // text could be cut off when its file becomes current.
    const QFontMetrics bold([this] {
        QFont f = font();
        f.setBold(true);
        return f;
    }());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    applying_ = true;
    for (int c = 0; c <= l.CF; ++c) {
        int width = fm.horizontalAdvance(
                        model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                    2 * margin;
        if (c == 0) {
            width = std::max(width, bold.horizontalAdvance(QString::number(l.N)));
        } else if (model_->Data() != nullptr && l.S > 0) {
            // Grid column 0 holds the band numbers, so grid column c belongs to entry c - 1 of the
            // fixed column list.
            const TColumn* column = model_->Columns()->ChromFixedColumns[c - 1];
            for (std::size_t p = 0; p < model_->Data()->size(); ++p) {
                // Fixed columns describe the whole sample, hence the compound index -1.
                const TDataCompound dc{(*model_->Data())[p], -1};
                width = std::max(
                    width, bold.horizontalAdvance(QString::fromStdString(column->Formatted(dc))));
            }
        }
        if (c - 1 == model_->RejectColumn()) {
            width = std::max(width, check);
        }
        // Both views get the same width, but this one hides the column. With a caption 40 pixels
        // wide and a margin of 3, the width is 40 + 6, then 3 + 2 more, so 51.
        setColumnWidth(c, width + margin + 2);
        setColumnHidden(c, true);
        frozen_->setColumnWidth(c, width + margin + 2);
    }
    // Splits the columns so that each is visible in just one view. Picture columns are shown again
    // explicitly, since a column may have been a hidden fixed one under the previous layout.
    for (int c = 0; c < model_->columnCount(); ++c) {
        frozen_->setColumnHidden(c, c > l.CF);
        if (c > l.CF) {
            setColumnHidden(c, false);
        }
    }
    applying_ = false;
}

void TChromGrid::ApplySizes(int width, int height) {
    // Each size set below makes a header send sectionResized; the flag keeps OnColumnResized and
    // OnRowResized from calling back into this method.
    applying_ = true;
    setUpdatesEnabled(false);
    for (int c = model_->Layout().CF + 1; c < model_->columnCount(); ++c) {
        setColumnWidth(c, width);
    }
    // Rows must be equally high in both views, or the fixed cells would drift away from the
    // pictures of their band.
    for (QTableView* view : {static_cast<QTableView*>(this), frozen_}) {
        view->verticalHeader()->setDefaultSectionSize(height);
        for (int r = 0; r < model_->rowCount(); ++r) {
            // Catches rows whose height still differs from the new default, and spares the others
            // a needless resize.
            if (view->rowHeight(r) != height) {
                view->setRowHeight(r, height);
            }
        }
    }
    setUpdatesEnabled(true);
    applying_ = false;
    UpdateFrozen();
}

// Dragging one picture column resizes all of them and keeps the row height: a drag to 80 with rows
// of 30 gives pictures of 80 by 30. pictureSize_ is untouched, so the next SetPictureSize or
// Rebuild makes them square again.
void TChromGrid::OnColumnResized(int column, int, int size) {
    if (applying_ || column <= model_->Layout().CF) {
        return;
    }
    ApplySizes(size, rowHeight(0));
}

void TChromGrid::OnRowResized(int, int, int size) {
    if (applying_) {
        return;
    }
    // The first picture column stands for all, as ApplySizes keeps them equally wide. Both
    // vertical headers lead here, so the grip strip works like the main header.
    ApplySizes(columnWidth(model_->Layout().CF + 1), size);
}

// The main view's vertical header serves as a spacer under the overlay: its width is the grip
// strip plus the fixed columns. With columns of 30 and 50 pixels that is 5 + 30 + 50 = 85, and the
// pictures start right after it.
void TChromGrid::UpdateFrozen() {
    const int CF = model_->Layout().CF;
    int width = kRowGripWidth;
    for (int c = 0; c <= CF; ++c) {
        width += frozen_->columnWidth(c);
    }
    verticalHeader()->setFixedWidth(width);
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGeometry(frameWidth(), frameWidth(), width,
                         viewport()->height() + horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// The viewport height changes when a scroll bar comes or goes, even without a resize of the grid.
// The overlay follows here, with the width UpdateFrozen last gave the header.
void TChromGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_ != nullptr) {
        frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
        frozen_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                             viewport()->height() + horizontalHeader()->height());
    }
}

void TChromGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    UpdateFrozen();
}

void TChromGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.column() > model_->Layout().CF) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A fixed cell: scroll vertically only, by the leftmost visible picture column.
    const int column = std::max(columnAt(0), model_->Layout().CF + 1);
    // With no picture column there is nothing visible to scroll by, and the call does nothing.
    // columnAt may give -1, which the maximum above turns into the first picture column.
    if (column < model_->columnCount()) {
        QTableView::scrollTo(model_->index(index.row(), column), hint);
    }
}

QItemSelectionModel::SelectionFlags TChromGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // As in the data grid, the selection is one rectangle: a press starts a new one, with or
    // without Ctrl (Ctrl-clicks make marks, not a second range); Shift and dragging extend it.
    // A right press inside the selection keeps it for the context menu.
    if (event != nullptr && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && selectionModel()->isSelected(index)) {
            return QItemSelectionModel::NoUpdate;
        }
        if (!mouse->modifiers().testFlag(Qt::ShiftModifier)) {
            return QItemSelectionModel::ClearAndSelect;
        }
    }
    // Dragging, Shift presses and keyboard moves keep the standard behaviour of the table view.
    return QTableView::selectionCommand(index, event);
}

int TChromGrid::TopRow() const {
    return *topRow_;
}

void TChromGrid::ScrollToTopRow(int row) {
    // Only moves the scroll bar; the snap to a band start happens in OnScrolled, which the change
    // of value triggers.
    verticalScrollBar()->setValue(std::max(row, 1) - 1);
}

void TChromGrid::OnScrolled(int value) {
    // Done before the early returns, so the two views stay aligned even while sizes are being
    // applied or no signal is on.
    frozen_->verticalScrollBar()->setValue(value);
    if (applying_) {
        return;
    }
    const TChromLayout& l = model_->Layout();
    if (l.S == 0) {
        return;
    }
    const int top = value + 1;
    // The previous top row goes in as well, so the snap can depend on where the scroll came from
    // and not only on where it landed.
    int snapped = l.SnapTopRow(top, *topRow_);
    if (snapped - 1 > verticalScrollBar()->maximum()) {
        snapped = l.SnapTopRow(top, top + 1); // no room below: the start of this band
    }
    if (snapped != top) {
        // The nested call does the rest of the work, so this one must return without storing its
        // own row, which is not a band start.
        verticalScrollBar()->setValue(snapped - 1); // comes back here with a band start
        return;
    }
    *topRow_ = top;
    model_->SetTopRow(top);
    // With an anchor, the files shown depend on the top row, so moving the existing pixels is not
    // enough. Without one, the normal scroll repaint will do.
    if (model_->AnchorPosition() >= 0) {
        RepaintAll(); // every band below the anchor changed its data file
    }
}

void TChromGrid::paintEvent(QPaintEvent* event) {
    // Lets the model take in a changed anchor before any cell is asked for its contents.
    model_->AnchorChanged();
    if (pagePainting_ && PaintPicturePage(event)) {
        return;
    }
    // The item view paints the cells only: the background first, as the viewport would.
    {
        // The inner block ends this painter before the item view opens its own: a widget can have
        // only one active painter at a time.
        QPainter painter(viewport());
        FillViewportBackground(painter, event->region());
    }
    QTableView::paintEvent(event);
}

void TChromGrid::FillViewportBackground(QPainter& painter, const QRegion& region) const {
    const QWidget& port = *viewport();
    const QBrush& ground = port.palette().brush(port.backgroundRole());
    // Goes through the region piece by piece, so that only the areas due for repainting are filled
    // and not their whole bounding box.
    for (const QRect& r : region) {
        painter.fillRect(r, ground);
    }
}

void TChromGrid::RepaintAll() {
    viewport()->update();
    frozen_->viewport()->update();
}

void TChromGrid::SetAnchor(TDataFile* file) {
    if (TData* data = model_->Data()) {
        // Clearing comes first so that at most one file of the data set is anchored. Without a
        // data set the file passed in is left unchanged.
        data->ClearAnchors();
        if (file != nullptr) {
            file->Anchor = true;
        }
    }
    model_->AnchorChanged();
    RepaintAll();
}

void TChromGrid::ClearAnchor() {
    SetAnchor(nullptr);
}

std::optional<TGridRect> TChromGrid::GridSelection() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        return std::nullopt;
    }
    // The selection is kept as one rectangle, so the first range is all of it. Model rows count
    // from 0 and grid rows from 1 below the captions: model rows 3 to 5 become grid rows 4 to 6,
    // while columns keep their numbers.
    const QItemSelectionRange& r = selection.first();
    return TGridRect{r.left(), r.top() + 1, r.right(), r.bottom() + 1};
}

void TChromGrid::SelectGridRect(const TGridRect& rect, int currentRow, int currentColumn) {
    const QModelIndex first = SelectCells(rect, currentRow, currentColumn);
    scrollTo(first, PositionAtCenter);
}

QModelIndex TChromGrid::SelectCells(const TGridRect& rect, int currentRow, int currentColumn) {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    // Turns a grid row into a model row and keeps it inside the grid: with 10 rows, grid row 14
    // becomes 9 and the caption row 0 becomes 0. At least one row and one column must exist, since
    // std::clamp needs a lower bound no higher than the upper.
    const auto clampRow = [rows](int r) { return std::clamp(r - 1, 0, rows - 1); };
    const auto clampColumn = [columns](int c) { return std::clamp(c, 0, columns - 1); };
    const QModelIndex first = model_->index(clampRow(rect.Top), clampColumn(rect.Left));
    const QModelIndex last = model_->index(clampRow(rect.Bottom), clampColumn(rect.Right));
    const QModelIndex current = model_->index(clampRow(currentRow), clampColumn(currentColumn));
    mirroring_ = true;
    const QItemSelection wanted(first, last);
    // An unchanged selection is left alone, which avoids needless signals and repaints when the
    // same rectangle is mirrored again.
    if (selectionModel()->selection() != wanted || selectionModel()->currentIndex() != current) {
        // The current cell is moved without touching the selection, then the rectangle is selected
        // as a whole. OnCurrentChanged still runs despite mirroring_, so the current file stays up
        // to date.
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    }
    mirroring_ = false;
    return first;
}

void TChromGrid::MirrorDataGridSelection(int leftCompound, int topRow, int rightCompound,
                                         int bottomRow, bool currentAtTopLeft, bool scroll) {
    const TGridRect r =
        ChromRectFromDataGrid(model_->Layout(), leftCompound, topRow, rightCompound, bottomRow);
    // With all signals off there are no bands to select in, so the grid keeps the selection it
    // has.
    if (model_->Layout().S == 0) {
        return;
    }
    // The current cell goes to the same corner as in the data grid: top left or bottom right.
    const int row = currentAtTopLeft ? r.Top : r.Bottom;
    const int column = currentAtTopLeft ? r.Left : r.Right;
    if (scroll) {
        SelectGridRect(r, row, column);
    } else {
        SelectCells(r, row, column);
    }
}

void TChromGrid::OnCurrentChanged(const QModelIndex& current) {
    model_->SetCurrentFile(current.isValid() ? model_->CellAt(current).DataFile : nullptr);
    // The current file shows only in the font of the fixed cells, so the pictures need no repaint.
    frozen_->viewport()->update();
}

void TChromGrid::OnDoubleClicked(const QModelIndex& index) {
    const TDataCompound dc = model_->CellAt(index);
    if (!dc.hasDataFile()) {
        return;
    }
    if (model_->IsPictureCell(index)) {
        emit PictureActivated(dc);
    } else {
        emit SampleActivated(dc.DataFile);
    }
}

// Only watches the mouse and passes every event on. It runs before the view handles a press, so
// currentIndex() is still the old cell when the Ctrl press is compared with it.
bool TChromGrid::eventFilter(QObject* object, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if ((object == viewport() || object == frozen_->viewport()) &&
        (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool ctrl = mouse->modifiers().testFlag(Qt::ControlModifier);
        if (mouse->button() == Qt::LeftButton && press) {
            // The position is relative to the viewport that was pressed, so the cell must be
            // looked up in that same view.
            const QTableView* view = object == viewport() ? this : frozen_;
            const QModelIndex index = view->indexAt(mouse->position().toPoint());
            if (ctrl && index.isValid() && index != currentIndex()) {
                emit CtrlPressOnOtherCell();
            }
        } else if (mouse->button() == Qt::LeftButton) {
            emit PrimaryReleased(ctrl);
        }
    }
    return QTableView::eventFilter(object, event);
}

void TChromGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited, keys must not open the menu or reach the shared handler.
    // Otherwise the menu key is tested first, then the shared keys, then the view's own.
    if (state() != EditingState) {
        if (OpensContextMenu(*event)) {
            // The position given here does not matter: for a keyboard event contextMenuEvent works
            // out the place from the current cell.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(),
                                   event->modifiers());
            contextMenuEvent(&menu);
            return;
        }
        if (SharedKeys && SharedKeys(event)) {
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TChromGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse) {
        // The Menu key and Shift+F10: the menu of the current cell, below the cell.
        const QModelIndex current = currentIndex();
        if (!current.isValid()) {
            return;
        }
        // The cell may be out of view; scrolling first gives visualRect a position on screen.
        scrollTo(current);
        const bool fixed = current.column() <= model_->Layout().CF;
        // Fixed columns are hidden in this view and have no rectangle here, so their position
        // comes from the overlay.
        QTableView* view = fixed ? static_cast<QTableView*>(frozen_) : this;
        const QPoint at = view->viewport()->mapToGlobal(view->visualRect(current).center());
        emit CellMenuRequested(at, current.row() + 1, current.column());
        return;
    }
    const QModelIndex index = indexAt(event->pos()); // viewport coordinates
    if (!index.isValid()) {
        return;
    }
    // A click outside the selection selects that cell first, so GridSelectionChanged goes out
    // before the menu is requested. Inside the selection nothing changes, and the menu can apply
    // to the whole range.
    if (!selectionModel()->isSelected(index)) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    emit CellMenuRequested(event->globalPos(), index.row() + 1, index.column());
}

} // namespace sorvane::ui
