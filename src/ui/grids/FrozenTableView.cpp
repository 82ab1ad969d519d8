// SPDX-License-Identifier: MIT
#include "ui/grids/FrozenTableView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace sorvane::ui {

namespace {
// Keeps the leading rows and columns in place by laying three child table views over the main
// view's viewport, all on the same model and selection model. The main view is the one that
// scrolls and holds the layout; its widths, heights, spans and scroll positions are copied to the
// overlays. Mouse and wheel events on the overlays come back through eventFilter, which forwards
// the wheel and turns drags on column borders into resizes. Call setFrozen before setCellSpan,
// which uses the frozen counts to choose the overlays.
enum { kLeft = 0, kTop = 1, kCorner = 2 };

// An overlay selects like the view it lies over.
class OverlayView : public QTableView {
  public:
    explicit OverlayView(FrozenTableView* owner) : QTableView(owner), owner_(owner) {}

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        return owner_->overlaySelectionCommand(index, event);
    }

  private:
    FrozenTableView* owner_;
};

constexpr int kGrip = 3; // pixels either side of a column border that start a resize
} // namespace

FrozenTableView::FrozenTableView(QWidget* parent) : QTableView(parent) {
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    viewport()->installEventFilter(this);
    for (auto& view : overlays_) {
        view = new OverlayView(this);
        setUpOverlay(view);
    }
    overlays_[kLeft]->setObjectName(QStringLiteral("frozenColumns"));
    overlays_[kTop]->setObjectName(QStringLiteral("frozenRows"));
    overlays_[kCorner]->setObjectName(QStringLiteral("frozenCorner"));
    // The overlays are siblings of the viewport, so stacking order decides what shows. The corner
    // must be on top: beneath it, the left overlay scrolls vertically and the top one
    // horizontally, and both would show moving cells there.
    viewport()->stackUnder(overlays_[kLeft]);
    overlays_[kCorner]->raise();

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                for (QTableView* view : overlays_) {
                    view->setColumnWidth(column, width);
                }
                // A frozen column's width is part of the overlays' own size, so they are laid out
                // again.
                updateOverlayGeometry();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int h) {
        for (QTableView* view : overlays_) {
            view->setRowHeight(row, h);
        }
        updateOverlayGeometry();
    });
    // The main view alone scrolls; the overlays follow it (a wheel turned over an overlay is
    // handed to the main view, see eventFilter).
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::valueChanged, this, &FrozenTableView::syncOverlayScrolling);
        connect(bar, &QAbstractSlider::rangeChanged, this, &FrozenTableView::syncOverlayScrolling);
    }
}

void FrozenTableView::setUpOverlay(QTableView* view) {
    // Keyboard focus stays off the overlays, so keys go to the main view.
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(ScrollPerPixel);
    view->setVerticalScrollMode(ScrollPerPixel);
    // An overlay scrolling by itself would lose its alignment with the main view.
    view->setAutoScroll(false);
    view->setEditTriggers(NoEditTriggers);
    view->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is down, and the resize cursor could not
    // appear on hovering.
    view->viewport()->setMouseTracking(true);
    view->hide();
}

void FrozenTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    for (QTableView* view : overlays_) {
        view->setModel(model);
        // Each setModel call gives a view a selection model of its own, so the shared one has to
        // be set afterwards. The settings below are copied at this moment; changing them later on
        // the main view does not update the overlays through this method.
        view->setSelectionModel(selectionModel());
        view->setSelectionMode(selectionMode());
        view->setSelectionBehavior(selectionBehavior());
        view->setShowGrid(showGrid());
        view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        view->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    updateOverlayGeometry();
}

void FrozenTableView::setItemDelegate(QAbstractItemDelegate* delegate) {
    QTableView::setItemDelegate(delegate);
    for (QTableView* view : overlays_) {
        view->setItemDelegate(delegate);
    }
}

void FrozenTableView::setFrozen(int rows, int columns) {
    frozenRows_ = rows;
    frozenColumns_ = columns;
    updateOverlayGeometry();
}

void FrozenTableView::setCellSpan(int row, int column, int rowSpan, int columnSpan) {
    // The span's first cell decides where it goes. With 2 frozen rows and 3 frozen columns, a span
    // at row 0, column 5 goes to the main view and the top overlay, one at row 0, column 0 to all
    // four views.
    setSpan(row, column, rowSpan, columnSpan);
    const bool inTop = row < frozenRows_;
    const bool inLeft = column < frozenColumns_;
    if (inTop) {
        overlays_[kTop]->setSpan(row, column, rowSpan, columnSpan);
    }
    if (inLeft) {
        overlays_[kLeft]->setSpan(row, column, rowSpan, columnSpan);
    }
    if (inTop && inLeft) {
        overlays_[kCorner]->setSpan(row, column, rowSpan, columnSpan);
    }
}

void FrozenTableView::clearCellSpans() {
    clearSpans();
    for (QTableView* view : overlays_) {
        view->clearSpans();
    }
}

void FrozenTableView::updateAllViewports() {
    viewport()->update();
    for (QTableView* view : overlays_) {
        view->viewport()->update();
    }
}

QTableView* FrozenTableView::viewOfViewport(const QObject* widget) const {
    if (widget == viewport()) {
        return const_cast<FrozenTableView*>(this);
    }
    for (QTableView* view : overlays_) {
        // The main viewport's filter is installed before the overlays are created, so an entry may
        // still be null here.
        if (view != nullptr && widget == view->viewport()) {
            return view;
        }
    }
    return nullptr;
}

QTableView* FrozenTableView::viewShowing(const QModelIndex& index) const {
    const bool top = index.row() < frozenRows_;
    const bool left = index.column() < frozenColumns_;
    QTableView* view = top && left ? overlays_[kCorner]
                       : top       ? overlays_[kTop]
                       : left      ? overlays_[kLeft]
                                   : nullptr;
    // A hidden overlay shows nothing, so the main view answers for its cells; the result is never
    // null.
    return view != nullptr && view->isVisible() ? view : const_cast<FrozenTableView*>(this);
}

int FrozenTableView::frozenWidth() const {
    int width = 0;
    // Bounded by the model, so a frozen count larger than the grid, or no model at all, is
    // harmless.
    for (int c = 0; c < frozenColumns_ && model() && c < model()->columnCount(); ++c) {
        width += columnWidth(c);
    }
    return width;
}

int FrozenTableView::frozenHeight() const {
    int height = 0;
    for (int r = 0; r < frozenRows_ && model() && r < model()->rowCount(); ++r) {
        height += rowHeight(r);
    }
    return height;
}

void FrozenTableView::updateOverlayGeometry() {
    // The constructor fills the corner last, so testing it covers the other two.
    if (overlays_[kCorner] == nullptr) {
        return; // the base constructor lays out before the overlays exist
    }
    const QRect vp = viewport()->geometry();
    // Frozen columns 300 pixels wide in a 250 pixel viewport give overlays of 250.
    const int w = std::min(frozenWidth(), vp.width());
    const int h = std::min(frozenHeight(), vp.height());
    overlays_[kLeft]->setGeometry(vp.x(), vp.y(), w, vp.height());
    overlays_[kTop]->setGeometry(vp.x(), vp.y(), vp.width(), h);
    overlays_[kCorner]->setGeometry(vp.x(), vp.y(), w, h);
    overlays_[kLeft]->setVisible(w > 0 && model());
    overlays_[kTop]->setVisible(h > 0 && model());
    overlays_[kCorner]->setVisible(w > 0 && h > 0 && model());
    syncOverlayScrolling();
}

void FrozenTableView::syncOverlaySizes() {
    // The overlays must lay out every column and row exactly as the main view: a width the main
    // view was given without a change (so without a sectionResized signal) or a minimum of the
    // overlay's own header would otherwise shift the header over the wrong column.
    const int columns = model() ? model()->columnCount() : 0;
    // Only frozen rows are compared here; the left overlay's other rows get their heights from the
    // default size set in setModel and from the sectionResized handler.
    const int rows = std::min(frozenRows_, model() ? model()->rowCount() : 0);
    for (QTableView* view : overlays_) {
        view->horizontalHeader()->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
        for (int c = 0; c < columns; ++c) {
            if (view->columnWidth(c) != columnWidth(c)) {
                view->setColumnWidth(c, columnWidth(c));
            }
        }
        for (int r = 0; r < rows; ++r) {
            if (view->rowHeight(r) != rowHeight(r)) {
                view->setRowHeight(r, rowHeight(r));
            }
        }
    }
}

// In per-pixel mode a scroll value is a pixel offset, so equal values show the same cells as long
// as the sizes match. The corner never scrolls and is left out.
void FrozenTableView::syncOverlayScrolling() {
    // The range first: an overlay whose own range is not yet updated would clamp the value.
    QScrollBar* top = overlays_[kTop]->horizontalScrollBar();
    top->setRange(horizontalScrollBar()->minimum(), horizontalScrollBar()->maximum());
    top->setValue(horizontalScrollBar()->value());
    QScrollBar* left = overlays_[kLeft]->verticalScrollBar();
    left->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    left->setValue(verticalScrollBar()->value());
}

void FrozenTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateOverlayGeometry();
}

void FrozenTableView::paintEvent(QPaintEvent* event) {
    QRegion region = event->region();
    for (QTableView* view : overlays_) {
        if (view != nullptr && view->isVisible()) {
            // Overlay geometry is relative to this widget but the event region to the viewport,
            // hence the shift. Cells hidden under an overlay are cut out so that they are not
            // computed twice: in an 800 by 600 viewport with 180 frozen pixels across and 50 down,
            // a full repaint shrinks to 620 by 550.
            region -=
                QRect(view->geometry().topLeft() - viewport()->geometry().topLeft(), view->size());
        }
    }
    if (region == event->region()) {
        QTableView::paintEvent(event);
        return;
    }
    if (!region.isEmpty()) {
        QPaintEvent clipped(region);
        QTableView::paintEvent(&clipped);
    }
}

void FrozenTableView::updateGeometries() {
    // The base goes first because it sets the scroll ranges that are then copied to the overlays.
    QTableView::updateGeometries();
    if (overlays_[kCorner] != nullptr) {
        syncOverlaySizes();
    }
    updateOverlayGeometry();
}

QModelIndex FrozenTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    return QTableView::moveCursor(action, modifiers);
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!index.isValid()) {
        return;
    }
    // A scrolling cell must not hide under the frozen rows or columns.
    if (index.column() >= frozenColumns_) {
        // The base call counts a cell under an overlay as visible. With a frozen width of 180 and
        // the column at x 120, the scroll value drops by 60, which moves the column right to 180.
        const int x = columnViewportPosition(index.column());
        if (x < frozenWidth()) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - x));
        }
    }
    if (index.row() >= frozenRows_) {
        const int y = rowViewportPosition(index.row());
        if (y < frozenHeight()) {
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (frozenHeight() - y));
        }
    }
}

void FrozenTableView::scrollColumnToLeft(int column) {
    // Adding the scroll value gives the column's offset from the start of the grid. At x 400
    // scrolled by 100 that is 500, and with 180 frozen pixels the target is 320. The scroll bar
    // clamps it, so a column near the end may stop further right.
    const int x = columnViewportPosition(column) + horizontalScrollBar()->value();
    horizontalScrollBar()->setValue(x - frozenWidth());
}

int FrozenTableView::borderColumnAt(QTableView* view, const QPoint& pos) const {
    // Borders react only in the frozen rows; rowAt gives -1 below the last row.
    if (view->rowAt(pos.y()) >= frozenRows_ || view->rowAt(pos.y()) < 0) {
        return -1;
    }
    const int column = view->columnAt(pos.x());
    if (column < 0) {
        return -1;
    }
    const int left = view->columnViewportPosition(column);
    const int right = left + view->columnWidth(column);
    int border = -1;
    // For column 3 covering pixels 100 to 159, right is 160: x 157 picks column 3, x 103 picks
    // column 2, whose right border this is, and x 104 picks none. In a very narrow column its own
    // right border wins.
    if (right - pos.x() <= kGrip) {
        border = column;
    } else if (pos.x() - left <= kGrip) {
        border = column - 1;
    }
    return border > 0 ? border : -1; // column 0 keeps its width
}

// Returns true when the event belongs to a resize and must not reach the overlay, so that a drag
// does not also select cells. The cast requires a mouse event, which eventFilter ensures.
bool FrozenTableView::handleResizeDrag(QTableView* view, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseMove:
        if (dragColumn_ >= 0) {
            // Resizing the main view's column reaches the overlays through sectionResized. The
            // width is counted from the press, not from the last move: 80 wide, pressed at 200 and
            // now at 230 gives 110. Dragging far left stops at 4 pixels, so the column can still
            // be grabbed.
            setColumnWidth(dragColumn_, std::max(4, dragStartWidth_ + pos.x() - dragStartX_));
            return true;
        }
        if (borderColumnAt(view, pos) >= 0) {
            view->viewport()->setCursor(Qt::SplitHCursor);
        } else {
            view->viewport()->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            dragColumn_ = borderColumnAt(view, pos);
            if (dragColumn_ >= 0) {
                dragStartX_ = pos.x();
                dragStartWidth_ = columnWidth(dragColumn_);
                return true;
            }
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (dragColumn_ >= 0) {
            const int column = dragColumn_;
            // Cleared before the signal, so a slot already finds the drag ended. The signal comes
            // once per drag, even if the width did not change.
            dragColumn_ = -1;
            emit columnResizedByUser(column, columnWidth(column));
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool FrozenTableView::eventFilter(QObject* object, QEvent* event) {
    QTableView* view = viewOfViewport(object);
    // The main view has to be excluded: its viewport runs through this same filter, so the
    // forwarded wheel event would otherwise be sent again without end.
    if (view != nullptr && view != this && event->type() == QEvent::Wheel) {
        // The overlays lie at the main viewport's origin, so the position means the same there.
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    if (view != nullptr && view != this &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonRelease)) {
        return handleResizeDrag(view, event);
    }
    return QTableView::eventFilter(object, event);
}

} // namespace sorvane::ui
