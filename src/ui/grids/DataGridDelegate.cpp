// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridDelegate.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QFont>

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <array>

#include "ui/grids/DataGridModel.h"

namespace sorvane::ui {

namespace {
// The text margin of a cell, as the style's item views use it.
constexpr int kTextMargin = 3;
} // namespace

// Fills a triangle in the cell's top right corner. Its side is half the cell height, at least 4
// and at most kQcMarkSide: a height of 6 gives 3, raised to 4. The painter's state is restored, so
// callers can go on drawing.
void PaintQcMark(QPainter& painter, const QRect& cell) {
    const int side = std::clamp(cell.height() / 2, 4, kQcMarkSide);
    // QRect::topRight() names the last pixel inside, so 1 is added to reach the edge: left 10 and
    // width 50 give 59, then 60.
    const QPoint topRight = cell.topRight() + QPoint(1, 0);
    const QPolygon corner({topRight, topRight - QPoint(side, 0), topRight + QPoint(0, side)});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kQcMarkColour);
    painter.drawPolygon(corner);
    painter.restore();
}

// Removes the selected and hover states so that the style does not paint over the model's own
// colours. Check box cells lose their text and show just the box.
void DataGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
    option->state &= ~QStyle::State_MouseOver;
    if (option->features & QStyleOptionViewItem::HasCheckIndicator) {
        option->text.clear();
    }
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // All roles are fetched in one call; the numbers used with roles[] below follow this order and
    // must change with it.
    std::array<QModelRoleData, 7> roles{
        QModelRoleData(Qt::DisplayRole),          QModelRoleData(Qt::BackgroundRole),
        QModelRoleData(Qt::ForegroundRole),       QModelRoleData(Qt::FontRole),
        QModelRoleData(Qt::TextAlignmentRole),    QModelRoleData(Qt::CheckStateRole),
        QModelRoleData(DataGridModel::QcFlagRole)};
    index.multiData(roles);
    // A check state sends the cell to the style, which draws the box with the options from
    // initStyleOption().
    if (roles[5].data().isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, roles[1].data().value<QBrush>());
    const QString text = roles[0].data().toString();
    if (!text.isEmpty()) {
        painter->setFont(roles[3].data().value<QFont>());
        painter->setPen(roles[2].data().value<QBrush>().color());
        const auto alignment = roles[4].data().value<Qt::Alignment>();
        // The margin of 3 on each side is the 6 pixels that DataGrid adds when sizing columns.
        painter->drawText(option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                          int(alignment) | Qt::TextSingleLine, text);
    }
    if (roles[6].data().toBool()) {
        PaintQcMark(*painter, option.rect);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk by 1 to
        // stay inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// Shows the full text as a tooltip when the column cuts it off. A cell with a tooltip of its own
// is left to the base class.
bool DataGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip ||
        index.data(Qt::ToolTipRole).isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The 6 is the two text margins: a text 60 wide needs 66, so a column of 64 shows the tip and
    // one of 66 does not.
    const int needed = opt.fontMetrics.horizontalAdvance(text) + 6;
    if (!text.isEmpty() && !(opt.features & QStyleOptionViewItem::HasCheckIndicator) &&
        needed > view->visualRect(index).width()) {
        QToolTip::showText(event->globalPos(), text, view);
        return true;
    }
    // Removes a tip still showing from another cell.
    QToolTip::hideText();
    return true;
}

} // namespace sorvane::ui
