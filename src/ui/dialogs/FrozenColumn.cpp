// SPDX-License-Identifier: MIT
#include "ui/dialogs/FrozenColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace sorvane::ui {

// Lays a second table view over the first column of the given one and keeps the two in step. The
// constructor copies the view's look and behaviour once, then signals carry column width, vertical
// scrolling and model resets across, and an event filter places the overlay again when the view is
// resized or shown. Model and selection model are also taken just once, so a later setModel on the
// view does not reach the overlay.
FrozenColumn::FrozenColumn(QTableView* view)
    : QObject(view), view_(view), frozen_(new QTableView(view)) {
    frozen_->setObjectName(view->objectName() + "Fixed");
    frozen_->setModel(view->model());
    // Must follow setModel, which gives the overlay a fresh selection model of its own.
    frozen_->setSelectionModel(view->selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scroll bar values are passed between the views, so both need the same unit: 3 means the
    // third row step in one mode and three pixels in the other.
    frozen_->setVerticalScrollMode(view->verticalScrollMode());
    frozen_->setSelectionMode(view->selectionMode());
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setDragEnabled(view->dragEnabled());
    frozen_->setAcceptDrops(view->acceptDrops());
    frozen_->setDragDropMode(view->dragDropMode());
    frozen_->setDefaultDropAction(view->defaultDropAction());
    frozen_->setDragDropOverwriteMode(false);
    frozen_->setPalette(view->palette());
    frozen_->setStyleSheet("QTableView { border: none; }");
    frozen_->setContextMenuPolicy(Qt::NoContextMenu);
    // Both are children of the view; the viewport has to lie below the overlay or it would cover
    // it.
    view->viewport()->stackUnder(frozen_);
    hideOtherColumns();
    frozen_->show();

    connect(view->model(), &QAbstractItemModel::modelReset, this, &FrozenColumn::hideOtherColumns);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (logical == 0) {
                    frozen_->setColumnWidth(0, size);
                    updateGeometry();
                }
            });
    // The two connections do not loop: setValue with an unchanged value emits nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, view->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(view->verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    view->installEventFilter(this);
    updateGeometry();
}

void FrozenColumn::hideOtherColumns() {
    // Runs again after each model reset, as the number of columns may have changed.
    for (int c = 1; c < view_->model()->columnCount(); ++c) {
        frozen_->setColumnHidden(c, true);
    }
    frozen_->setColumnWidth(0, view_->columnWidth(0));
    updateGeometry();
}

void FrozenColumn::updateGeometry() {
    // In the view's coordinates: with a row header 30 wide, frame 1, column 100, viewport height
    // 200 and column header 25, the overlay sits at (31, 1) and measures 100 by 225.
    frozen_->setGeometry(view_->verticalHeader()->width() + view_->frameWidth(),
                         view_->frameWidth(), view_->columnWidth(0),
                         view_->viewport()->height() + view_->horizontalHeader()->height());
}

bool FrozenColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        updateGeometry();
    }
    // The base returns false, so the view still receives the event.
    return QObject::eventFilter(watched, event);
}

} // namespace sorvane::ui
