// SPDX-License-Identifier: MIT
#include "ui/grids/ChromPagePainter.h"

#include "columns/DataCompound.h"

#include <QPainter>

namespace sorvane::ui {

// Gathers the pictures of a page so that pens change a few times per page, not per cell. Begin
// settles the route: while direct_ is active, AddCell queues opaque fills and pictures and EndRow
// computes, fills and strokes them. Otherwise AddCell fills at once and AddGeometry sorts the
// shapes by kind into lists that Finish strokes. Error texts wait for Finish on both routes,
// because the painter draws them. Begin must come before AddCell, which relies on painter_, and
// Finish must close the page.
void TChromPagePainter::Begin(QPainter& painter) {
    painter_ = &painter;
    direct_.Begin(painter);
    points_.clear();
    for (int k = 0; k < 2; ++k) {
        traces_[static_cast<std::size_t>(k)].clear();
        rtLines_[static_cast<std::size_t>(k)].clear();
    }
    integrations_.clear();
    errors_.clear();
    row_.clear();
    rowFills_.clear();
}

void TChromPagePainter::AddCell(const QRect& cell, const QColor& fill, const TDataCompound& dc,
                                TChromSignal signal, TSignal& buffer) {
    if (direct_.Active()) {
        // Only opaque fills can wait for FillRow, which overwrites pixels without blending; a
        // translucent one goes through the painter now, still ahead of the row's strokes.
        if (fill.isValid() && fill.alpha() == 255) {
            rowFills_.push_back({cell, fill.rgb()});
        } else if (fill.isValid()) {
            painter_->fillRect(cell, fill);
        }
        if (dc.hasCompound()) {
            // Only the address is kept and EndRow uses the last one for the whole row, so the
            // buffer must outlive that call.
            buffer_ = &buffer;
            row_.push_back({cell, dc, signal});
        }
        return;
    }
    if (fill.isValid()) {
        painter_->fillRect(cell, fill);
    }
    if (dc.hasCompound()) {
        ComputeChromGeometry(dc, signal, {0, 0, cell.width(), cell.height()}, buffer, geometry_);
        AddGeometry(geometry_, cell);
    }
}

void TChromPagePainter::EndRow() {
    // The pictures first (the extractions go through much memory), then the backgrounds, then
    // the strokes into the pixels just filled.
    if (rowGeometry_.size() < row_.size()) {
        // Grows but never shrinks: after rows of 12 and then 8 pictures, entries 8 to 11 are
        // stale, so the loops below stop at row_.size().
        rowGeometry_.resize(row_.size());
    }
    for (std::size_t i = 0; i < row_.size(); ++i) {
        const TPendingCell& c = row_[i];
        ComputeChromGeometry(c.Cell, c.Signal, {0, 0, c.Rect.width(), c.Rect.height()}, *buffer_,
                             rowGeometry_[i]);
    }
    direct_.FillRow(rowFills_);
    // Emptied before the strokes so that AddGeometry finds nothing left to flush and no background
    // is painted twice.
    rowFills_.clear();
    for (std::size_t i = 0; i < row_.size(); ++i) {
        AddGeometry(rowGeometry_[i], row_[i].Rect);
    }
    row_.clear();
}

// The points are moved into the cell here rather than by a painter transformation: a page holds
// thousands of pictures, and every change of the painter's state costs time.
void TChromPagePainter::AddGeometry(const TChromGeometry& g, const QRect& cell) {
    if (direct_.Active()) {
        // Over every background added so far.
        if (!rowFills_.empty()) {
            // A picture may be added before EndRow; fills left waiting would later cover its
            // strokes.
            direct_.FillRow(rowFills_);
            rowFills_.clear();
        }
        direct_.Strokes(g, cell);
        if (!g.Error.empty()) {
            errors_.push_back({ChromDrawingArea(g, cell), g.ErrorText()});
        }
        return;
    }
    const int dx = cell.left();
    const int dy = cell.top();
    const std::size_t kind = g.Qualifier ? 1 : 0;
    if (!g.Trace.empty()) {
        // Keeps an index, not a pointer, because points_ may move as it grows. After a first trace
        // of 5 points, the next one of 3 is stored as {5, 3}.
        traces_[kind].push_back(
            {static_cast<int>(points_.size()), static_cast<int>(g.Trace.size())});
        for (const TChromPoint& p : g.Trace) {
            points_.emplace_back(p.x + dx, p.y + dy);
        }
    }
    if (g.RtLineX) {
        // Target: blue, qualifier: black (the trace colours the other way round).
        rtLines_[kind].emplace_back(*g.RtLineX + dx, g.Rect.Bottom + dy, *g.RtLineX + dx,
                                    g.Rect.Top + dy);
    }
    if (g.Integration) {
        std::array<QPoint, 4> points;
        for (std::size_t i = 0; i < 4; ++i) {
            points[i] = QPoint((*g.Integration)[i].x + dx, (*g.Integration)[i].y + dy);
        }
        integrations_.push_back(points);
    }
    if (!g.Error.empty()) {
        errors_.push_back({ChromDrawingArea(g, cell), g.ErrorText()});
    }
}

void TChromPagePainter::Finish() {
    if (painter_ == nullptr) {
        return;
    }
    // Paints a last row that was not closed, while painter_ and direct_ are still set.
    EndRow();
    QPainter& painter = *painter_;
    const TChromPens& pens = ChromPens();
    if (painter.testRenderHint(QPainter::Antialiasing)) {
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const QPen* tracePens[] = {&pens.black, &pens.blue};
    const QPen* linePens[] = {&pens.blueDashed, &pens.blackDashed};
    for (std::size_t kind = 0; kind < 2; ++kind) {
        if (traces_[kind].empty()) {
            continue;
        }
        painter.setPen(*tracePens[kind]);
        for (const TTrace& t : traces_[kind]) {
            const QPoint* first = points_.data() + t.First;
            // drawPolyline draws nothing for fewer than two points.
            if (t.Count == 1) {
                painter.drawPoint(*first);
            } else {
                painter.drawPolyline(first, t.Count);
            }
        }
    }
    for (std::size_t kind = 0; kind < 2; ++kind) {
        if (!rtLines_[kind].empty()) {
            painter.setPen(*linePens[kind]);
            painter.drawLines(rtLines_[kind].data(), static_cast<int>(rtLines_[kind].size()));
        }
    }
    if (!integrations_.empty()) {
        painter.setPen(pens.red);
        for (const auto& points : integrations_) {
            painter.drawPolyline(points.data(), 4);
        }
    }
    // On the direct route this is the only list with entries; the strokes are already in the
    // pixels.
    for (const TErrorText& e : errors_) {
        PaintChromErrorText(painter, e.Text, e.Rect);
    }
    painter_ = nullptr;
    direct_.End();
}

} // namespace sorvane::ui
