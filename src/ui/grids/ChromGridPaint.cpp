// SPDX-License-Identifier: MIT
// The chromatogram grid's painting of its picture cells.  A page holds thousands of pictures,
// each extracted from the MS data while the grid paints, so the item view's generic per-cell
// work (a style option copied per cell, role queries, the row panel, the delegate) is left out:
// what is the same for every cell (the selection, the colours of the colour rule, the pens) is
// taken once per paint, each row's data file and signal once per row, and the pictures are
// stroked kind by kind (TChromPagePainter).  Cells and grid lines come out as the item view
// would paint them with the delegate.
#include "ui/grids/ChromGrid.h"

#include "model/Data.h"
#include "model/DataFile.h"
#include "ui/grids/ChromDelegate.h"
#include "ui/grids/ChromGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <vector>

namespace sorvane::ui {

namespace {

// The selection as rectangles of model rows and columns (one while the grid keeps a range).
std::vector<QRect> SelectedRects(const QItemSelection& selection) {
    std::vector<QRect> rects;
    rects.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& r : selection) {
        rects.emplace_back(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
    }
    return rects;
}

bool Selected(const std::vector<QRect>& rects, int row, int column) {
    for (const QRect& r : rects) {
        if (row >= r.top() && row <= r.bottom() && column >= r.left() && column <= r.right()) {
            return true;
        }
    }
    return false;
}

// The backgrounds of picture cells by anchored, compound mark and range selection.
struct TPictureColours {
    QColor colours[8];
    TPictureColours(const QColor& buttonFace) {
        for (int k = 0; k < 8; ++k) {
            TChromCellState s;
            s.anchored = (k & 1) != 0;
            s.compoundMarked = (k & 2) != 0;
            s.inRange = (k & 4) != 0;
            colours[k] = ChromCellColor(s, buttonFace);
        }
    }
    const QColor& Of(bool anchored, bool marked, bool inRange) const {
        return colours[int(anchored) | int(marked) << 1 | int(inRange) << 2];
    }
};

} // namespace

bool TChromGrid::PaintPicturePage(QPaintEvent* event) {
    const TChromGridModel& m = *model_;
    const TChromLayout& l = m.Layout();
    TData* data = m.Data();
    const QHeaderView& vh = *verticalHeader();
    const QHeaderView& hh = *horizontalHeader();
    if (data == nullptr || l.S <= 0 || vh.count() == 0 || hh.count() == 0 || isRightToLeft()) {
        return false;
    }
    QPainter painter(viewport());
    const int gridSize = showGrid() ? 1 : 0;
    const bool compoundMode = delegate_->CompoundSelection();
    const bool inRangeShows = (QApplication::mouseButtons() & Qt::LeftButton) != 0 || !compoundMode;
    const std::vector<QRect> selected = SelectedRects(selectionModel()->selection());
    const TPictureColours colours(palette().color(QPalette::Button));
    // The viewport has been filled with its background before this paint: a cell of that colour
    // needs no fill of its own.
    const QWidget& port = *viewport();
    const QBrush& ground = port.palette().brush(port.backgroundRole());
    const bool groundFilled = port.autoFillBackground() && ground.style() == Qt::SolidPattern &&
                              !port.testAttribute(Qt::WA_OpaquePaintEvent) &&
                              !port.testAttribute(Qt::WA_NoSystemBackground);
    // The last visible pixel of the cells; what lies beyond is the viewport's background.
    const int lastX = hh.length() - hh.offset() - 1;
    const int lastY = vh.length() - vh.offset() - 1;
    // The cells the view shows; each is painted once, whichever dirty areas it meets.
    const int firstRow = std::max(vh.visualIndexAt(0), 0);
    const int lastRow =
        vh.visualIndexAt(vh.height()) < 0 ? vh.count() - 1 : vh.visualIndexAt(vh.height());
    const int firstColumn = std::max(hh.visualIndexAt(0), 0);
    const int lastColumn =
        hh.visualIndexAt(hh.width()) < 0 ? hh.count() - 1 : hh.visualIndexAt(hh.width());
    const int columns = lastColumn - firstColumn + 1;
    std::vector<bool>& drawn = paintedCells_;
    drawn.assign(static_cast<std::size_t>(std::max(columns, 0)) *
                     static_cast<std::size_t>(std::max(lastRow - firstRow + 1, 0)),
                 false);
    TSignal& buffer = delegate_->Buffer();
    int pictures = 0;
    pagePainter_.Begin();
    for (QRect dirty : event->region()) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid()) {
            continue;
        }
        const int left = std::max(hh.visualIndexAt(dirty.left()), 0);
        const int right =
            hh.visualIndexAt(dirty.right()) < 0 ? hh.count() - 1 : hh.visualIndexAt(dirty.right());
        const int top = vh.visualIndexAt(dirty.top());
        const int bottom = vh.visualIndexAt(dirty.bottom()) < 0 ? vh.count() - 1
                                                                : vh.visualIndexAt(dirty.bottom());
        if (top < 0 || top > bottom) {
            continue;
        }
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = vh.logicalIndex(visualRow);
            if (vh.isSectionHidden(row)) {
                continue;
            }
            const int y = rowViewportPosition(row);
            const int h = rowHeight(row) - gridSize;
            const int position = l.FilePosition(row + 1, m.TopRow(), m.AnchorPosition());
            TDataFile* file = position >= 0 ? (*data)[static_cast<std::size_t>(position)] : nullptr;
            const TChromSignal signal = m.SignalOfRow(row + 1);
            for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
                const std::size_t bit = static_cast<std::size_t>(visualRow - firstRow) *
                                            static_cast<std::size_t>(columns) +
                                        static_cast<std::size_t>(visualColumn - firstColumn);
                if (visualRow < firstRow || visualRow > lastRow || visualColumn < firstColumn ||
                    visualColumn > lastColumn || drawn[bit]) {
                    continue;
                }
                drawn[bit] = true;
                const int column = hh.logicalIndex(visualColumn);
                if (hh.isSectionHidden(column)) {
                    continue;
                }
                const QRect cell(columnViewportPosition(column), y, columnWidth(column) - gridSize,
                                 h);
                if (l.IsFixedColumn(column)) {
                    PaintCellByDelegate(painter, cell, row, column);
                    continue;
                }
                const TDataCompound dc{file, l.CompoundIndex(column)};
                const bool anchored = file != nullptr && file->Anchor;
                const bool marked =
                    compoundMode && file != nullptr &&
                    static_cast<std::size_t>(dc.iCompound) < file->SelectedCompounds.size() &&
                    file->SelectedCompounds[static_cast<std::size_t>(dc.iCompound)];
                const bool inRange = inRangeShows && Selected(selected, row, column);
                const QColor& colour = colours.Of(anchored, marked, inRange);
                if (!groundFilled || colour != ground.color()) {
                    painter.fillRect(cell, colour);
                }
                ++pictures;
                if (dc.hasCompound()) {
                    pagePainter_.AddCell(dc, signal, cell, buffer);
                }
            }
        }
        if (gridSize > 0) {
            // Outside every cell's rectangle: the pictures may come after them.
            PaintGridLines(painter, dirty, top, bottom, left, right);
        }
    }
    pagePainter_.Finish(painter);
    delegate_->CountPictures(pictures);
    return true;
}

// Each cell's grid lines at its right and bottom edge, over the dirty area, as the item view
// draws them.
void TChromGrid::PaintGridLines(QPainter& painter, const QRect& dirty, int top, int bottom,
                                int left, int right) const {
    const QHeaderView& vh = *verticalHeader();
    const QHeaderView& hh = *horizontalHeader();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QPen old = painter.pen();
    painter.setPen(QPen(color, 1, gridStyle()));
    while (bottom > top && vh.isSectionHidden(vh.logicalIndex(bottom))) {
        --bottom;
    }
    for (int visualRow = top; visualRow <= bottom; ++visualRow) {
        const int row = vh.logicalIndex(visualRow);
        if (!vh.isSectionHidden(row)) {
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.drawLine(dirty.left(), y, dirty.right(), y);
        }
    }
    // A solid vertical line of one pixel is a rectangle one pixel wide: filled, it costs a
    // fraction of a stroke whose every pixel is a span of its own.
    const bool solid = gridStyle() == Qt::SolidLine;
    for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
        const int column = hh.logicalIndex(visualColumn);
        if (!hh.isSectionHidden(column)) {
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            if (solid) {
                painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
            } else {
                painter.drawLine(x, dirty.top(), x, dirty.bottom());
            }
        }
    }
    painter.setPen(old);
}

// A fixed cell in the picture view (they are normally hidden there: the fixed view shows them).
void TChromGrid::PaintCellByDelegate(QPainter& painter, const QRect& cell, int row,
                                     int column) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    const QModelIndex index = model_->index(row, column);
    if (selectionModel()->isSelected(index)) {
        option.state |= QStyle::State_Selected;
    }
    delegate_->paint(&painter, option, index);
}

} // namespace sorvane::ui
