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

#include <utility>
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
    explicit TPictureColours(const QColor& buttonFace) {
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

// What is the same for every picture cell of one paint.
struct TChromPagePaint {
    TChromPagePaint(TChromPagePainter& painter, TSignal& signal, std::vector<QRect> selection,
                    const QColor& buttonFace)
        : pictures(painter), buffer(signal), selected(std::move(selection)), colours(buttonFace) {}

    TChromPagePainter& pictures;
    TSignal& buffer;
    std::vector<QRect> selected;
    TPictureColours colours;
    bool compoundMode = false;
    bool inRangeShows = false; // the range selection colours the cells
    bool groundFilled = false; // the viewport was filled with `ground` before the paint
    QColor ground;
    int count = 0;

    // A picture cell: its background (unless the viewport's), then its picture.
    void Cell(const QRect& cell, int row, int column, TDataCompound dc, TChromSignal signal) {
        const TDataFile* file = dc.DataFile;
        const auto i = static_cast<std::size_t>(dc.iCompound);
        const bool anchored = file != nullptr && file->Anchor;
        const bool marked = compoundMode && file != nullptr && i < file->SelectedCompounds.size() &&
                            file->SelectedCompounds[i];
        const bool inRange = inRangeShows && Selected(selected, row, column);
        const QColor& colour = colours.Of(anchored, marked, inRange);
        pictures.AddCell(cell, !groundFilled || colour != ground ? colour : QColor(), dc, signal,
                         buffer);
        ++count;
    }
};

bool TChromGrid::PaintPicturePage(QPaintEvent* event) {
    const TChromGridModel& m = *model_;
    const QHeaderView& vh = *verticalHeader();
    const QHeaderView& hh = *horizontalHeader();
    if (m.Data() == nullptr || m.Layout().S <= 0 || vh.count() == 0 || hh.count() == 0 ||
        isRightToLeft()) {
        return false;
    }
    QPainter painter(viewport());
    TChromPagePaint page(pagePainter_, delegate_->Buffer(),
                         SelectedRects(selectionModel()->selection()),
                         palette().color(QPalette::Button));
    page.compoundMode = delegate_->CompoundSelection();
    page.inRangeShows = (QApplication::mouseButtons() & Qt::LeftButton) != 0 || !page.compoundMode;
    // The viewport has been filled with its background before this paint: a cell of that colour
    // needs no fill of its own.
    const QWidget& port = *viewport();
    const QBrush& ground = port.palette().brush(port.backgroundRole());
    page.groundFilled = port.autoFillBackground() && ground.style() == Qt::SolidPattern &&
                        !port.testAttribute(Qt::WA_OpaquePaintEvent) &&
                        !port.testAttribute(Qt::WA_NoSystemBackground);
    page.ground = ground.color();
    // The cells the view shows; each is painted once, whichever dirty areas it meets.
    const int firstRow = std::max(vh.visualIndexAt(0), 0);
    const int lastRow =
        vh.visualIndexAt(vh.height()) < 0 ? vh.count() - 1 : vh.visualIndexAt(vh.height());
    const int firstColumn = std::max(hh.visualIndexAt(0), 0);
    const int lastColumn =
        hh.visualIndexAt(hh.width()) < 0 ? hh.count() - 1 : hh.visualIndexAt(hh.width());
    const TGridRect shown{firstColumn, firstRow, lastColumn, lastRow};
    paintedCells_.assign(static_cast<std::size_t>(std::max(lastColumn - firstColumn + 1, 0)) *
                             static_cast<std::size_t>(std::max(lastRow - firstRow + 1, 0)),
                         false);
    // Right of the last column and below the last row there are no cells.
    FillViewportBackground(painter, event->region() - QRect(0, 0, hh.length() - hh.offset(),
                                                            vh.length() - vh.offset()));
    pagePainter_.Begin(painter);
    for (const QRect& dirty : event->region()) {
        PaintPictureArea(painter, page, dirty, shown);
    }
    pagePainter_.Finish();
    delegate_->CountPictures(page.count);
    return true;
}

// The cells of one dirty area of the viewport (visual rows and columns `shown`), each cell not
// painted before in this paint, and the grid lines over the area.
void TChromGrid::PaintPictureArea(QPainter& painter, TChromPagePaint& page, QRect dirty,
                                  const TGridRect& shown) {
    const TChromGridModel& m = *model_;
    const TChromLayout& l = m.Layout();
    const QHeaderView& vh = *verticalHeader();
    const QHeaderView& hh = *horizontalHeader();
    const int gridSize = showGrid() ? 1 : 0;
    dirty.setBottom(std::min(dirty.bottom(), vh.length() - vh.offset() - 1));
    dirty.setRight(std::min(dirty.right(), hh.length() - hh.offset() - 1));
    if (!dirty.isValid()) {
        return;
    }
    const int left = std::max(hh.visualIndexAt(dirty.left()), 0);
    const int right =
        hh.visualIndexAt(dirty.right()) < 0 ? hh.count() - 1 : hh.visualIndexAt(dirty.right());
    const int top = vh.visualIndexAt(dirty.top());
    const int bottom =
        vh.visualIndexAt(dirty.bottom()) < 0 ? vh.count() - 1 : vh.visualIndexAt(dirty.bottom());
    if (top < 0 || top > bottom) {
        return;
    }
    // The area's columns once, not per cell: visual index, logical column and their x and width.
    paintColumns_.clear();
    for (int visual = std::max(left, shown.Left); visual <= std::min(right, shown.Right);
         ++visual) {
        const int column = hh.logicalIndex(visual);
        if (!hh.isSectionHidden(column)) {
            paintColumns_.push_back(
                {visual, column, columnViewportPosition(column), columnWidth(column) - gridSize});
        }
    }
    const auto width = static_cast<std::size_t>(shown.Right - shown.Left + 1);
    const QColor lineColor = gridSize > 0 ? GridLineColor() : QColor();
    for (int visualRow = std::max(top, shown.Top); visualRow <= std::min(bottom, shown.Bottom);
         ++visualRow) {
        const int row = vh.logicalIndex(visualRow);
        if (vh.isSectionHidden(row)) {
            continue;
        }
        const int y = rowViewportPosition(row);
        const int h = rowHeight(row) - gridSize;
        const int position = l.FilePosition(row + 1, m.TopRow(), m.AnchorPosition());
        TDataFile* file = position >= 0 ? (*m.Data())[static_cast<std::size_t>(position)] : nullptr;
        const TChromSignal signal = m.SignalOfRow(row + 1);
        const std::size_t rowBits = static_cast<std::size_t>(visualRow - shown.Top) * width;
        for (const TPaintColumn& c : paintColumns_) {
            const std::size_t bit = rowBits + static_cast<std::size_t>(c.Visual - shown.Left);
            if (paintedCells_[bit]) {
                continue;
            }
            paintedCells_[bit] = true;
            const QRect cell(c.X, y, c.Width, h);
            if (l.IsFixedColumn(c.Column)) {
                PaintCellByDelegate(painter, cell, row, c.Column);
            } else {
                page.Cell(cell, row, c.Column, {file, l.CompoundIndex(c.Column)}, signal);
            }
        }
        page.pictures.EndRow();
        if (gridSize > 0) {
            // The row's grid lines (outside every cell's rectangle) while its pixels are fresh
            // in the cache: the rows' bands make up the whole area.
            const QRect band = dirty & QRect(dirty.left(), y, dirty.width(), rowHeight(row));
            if (!band.isEmpty()) {
                PaintGridLines(painter, band, visualRow, visualRow, left, right, lineColor);
            }
        }
    }
}

QColor TChromGrid::GridLineColor() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

// Each cell's grid lines at its right and bottom edge, over the dirty area, as the item view
// draws them (in the style's colour, GridLineColor).
void TChromGrid::PaintGridLines(QPainter& painter, const QRect& dirty, int top, int bottom,
                                int left, int right, const QColor& color) const {
    const QHeaderView& vh = *verticalHeader();
    const QHeaderView& hh = *horizontalHeader();
    // A solid line of one pixel is a rectangle one pixel wide: filled, it costs a fraction of a
    // stroke, which takes every pixel of a vertical line as a span of its own.
    const bool solid = gridStyle() == Qt::SolidLine;
    // Straight into the pixels where the pictures go there too.
    const TChromDirectPixels& direct = pagePainter_.Direct();
    const bool straight = solid && direct.Active() && color.alpha() == 255;
    const QPen old = painter.pen();
    painter.setPen(QPen(color, 1, gridStyle()));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        if (straight) {
            direct.Fill(QRect(QPoint(x1, y1), QPoint(x2, y2)), color.rgb());
        } else if (solid) {
            painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
        } else {
            painter.drawLine(x1, y1, x2, y2);
        }
    };
    while (bottom > top && vh.isSectionHidden(vh.logicalIndex(bottom))) {
        --bottom;
    }
    for (int visualRow = top; visualRow <= bottom; ++visualRow) {
        const int row = vh.logicalIndex(visualRow);
        if (!vh.isSectionHidden(row)) {
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            line(dirty.left(), y, dirty.right(), y);
        }
    }
    for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
        const int column = hh.logicalIndex(visualColumn);
        if (!hh.isSectionHidden(column)) {
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            line(x, dirty.top(), x, dirty.bottom());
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
