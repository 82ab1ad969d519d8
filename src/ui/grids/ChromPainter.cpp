// SPDX-License-Identifier: MIT
#include "ui/grids/ChromPainter.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace sorvane::ui {

namespace {

// Strokes chromatogram pictures either straight into a raster image or through the painter.
// PaintChromCell has the geometry computed relative to (0,0) and passes it to PaintChromGeometry,
// which tries TChromDirectPixels::Begin and falls back to painter calls when that returns false.
// Begin turns the painter's clips into device rectangles, and Fill, FillRow and Strokes write only
// where these meet a cell, so they need a successful Begin first. Both routes take their colours
// from ChromPens and draw trace, retention-time line, integration and error text in that order,
// which decides what ends up on top.
QPen Pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, 1, style, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

const TChromPens& ChromPens() {
    // The initialisers follow the field order of TChromPens: black, blue, red, blackDashed,
    // blueDashed. Reordering one without the other swaps colours silently.
    static const TChromPens pens{Pen(QColor(0, 0, 0)), Pen(QColor(0, 0, 255)),
                                 Pen(QColor(255, 0, 0)), Pen(QColor(0, 0, 0), Qt::DashLine),
                                 Pen(QColor(0, 0, 255), Qt::DashLine)};
    return pens;
}

bool TChromDirectPixels::Begin(QPainter& painter) {
    // Stays null through every early return below, so Active() is true only after all the checks
    // have passed.
    bits_ = nullptr;
    clips_.clear();
    QPaintEngine* engine = painter.isActive() ? painter.paintEngine() : nullptr;
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) {
        return false;
    }
    // The device the engine draws into: the backing store's image when a widget paints.
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return false;
    }
    // The cast is valid only because devType() has just reported an image.
    auto* image = static_cast<QImage*>(device);
    // All three formats hold one 32-bit word per pixel, and an opaque colour has the same value in
    // each, premultiplied or not. A shared image is refused because bits() would detach it and
    // return a copy's memory. A pixel ratio other than 1 would need scaling.
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached() || image->devicePixelRatio() != 1.0) {
        return false;
    }
    // With full opacity and an opaque colour, SourceOver and Source both simply replace the pixel,
    // which is what the direct writes do.
    if (painter.opacity() != 1.0 ||
        (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
         painter.compositionMode() != QPainter::CompositionMode_Source)) {
        return false;
    }
    const QTransform& t = painter.deviceTransform();
    // Keeps the casts to int in range and leaves room to add cell coordinates, as 1e8 is far below
    // the int limit of about 2.1e9. A shift such as 10.5 is refused too, since it does not land on
    // whole pixels.
    constexpr double kFar = 1e8;
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) ||
        t.dy() != std::round(t.dy()) || std::abs(t.dx()) > kFar || std::abs(t.dy()) > kFar) {
        return false;
    }
    dx_ = static_cast<int>(t.dx());
    dy_ = static_cast<int>(t.dy());
    // The painter's clip in device pixels: the system clip (a paint event's region, already in
    // device pixels), the device (a widget's rectangle in its window's backing store) and the
    // painter's own clip.
    QRegion clip(image->rect());
    const QRegion system = engine->systemClip();
    // An empty system clip means that none is set; intersecting with it would leave nothing to
    // paint.
    if (!system.isEmpty()) {
        clip &= system;
    }
    if (const QPaintDevice* logical = painter.device()) {
        clip &= QRect(dx_, dy_, logical->width(), logical->height());
    }
    if (painter.hasClipping()) {
        // clipRegion() is in logical coordinates, so it is shifted to device pixels before it
        // meets the others.
        clip &= painter.clipRegion().translated(dx_, dy_);
    }
    for (const QRect& r : clip) {
        // QRect's right() and bottom() are inclusive: a rectangle at x 10 of width 5 has right()
        // 14 and is stored with the half-open edge 15.
        clips_.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    // The image is not shared (isDetached): bits() gives the memory the engine draws into.
    bits_ = reinterpret_cast<std::uint32_t*>(image->bits());
    // Counted in pixels because bits_ points to 32-bit words: 400 bytes per line give a stride of
    // 100.
    stride_ = static_cast<std::ptrdiff_t>(image->bytesPerLine() / 4);
    // An empty clip also succeeds; clips_ then has no rectangles and the drawing methods write
    // nothing.
    return true;
}

template <class Draw> void TChromDirectPixels::InCell(const QRect& cell, Draw draw) const {
    const int left = cell.left() + dx_;
    const int top = cell.top() + dy_;
    const int right = left + cell.width();
    const int bottom = top + cell.height();
    for (const TChromRect& c : clips_) {
        // Intersection of cell and clip, half-open: a cell from 0 to 50 and a clip from 40 to 100
        // leave 40 to 50. If they only touch, left equals right and the clip is skipped.
        const TChromRect r{std::max(left, c.Left), std::max(top, c.Top), std::min(right, c.Right),
                           std::min(bottom, c.Bottom)};
        if (r.Left < r.Right && r.Top < r.Bottom) {
            draw(TChromPixels{bits_, stride_, r});
        }
    }
}

void TChromDirectPixels::Fill(const QRect& cell, QRgb colour) const {
    const int left = cell.left() + dx_;
    const int top = cell.top() + dy_;
    InCell(cell, [&](const TChromPixels& px) {
        // Passes the whole cell for each clip rectangle; the rectangle carried in px limits the
        // writes.
        ChromFillRect(px, {left, top, left + cell.width(), top + cell.height()}, colour);
    });
}

void TChromDirectPixels::FillRow(const std::vector<TChromCellFill>& cells) const {
    // front() below needs at least one cell.
    if (cells.empty()) {
        return;
    }
    int top = cells.front().Rect.top();
    int bottom = cells.front().Rect.bottom();
    // Finds the vertical span of the whole row, as the cells may differ in height.
    for (const TChromCellFill& f : cells) {
        top = std::min(top, f.Rect.top());
        bottom = std::max(bottom, f.Rect.bottom());
    }
    for (const TChromRect& c : clips_) {
        const int y0 = std::max(top + dy_, c.Top);
        const int y1 = std::min(bottom + 1 + dy_, c.Bottom);
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* line = bits_ + static_cast<std::ptrdiff_t>(y) * stride_;
            for (const TChromCellFill& f : cells) {
                const int left = std::max(f.Rect.left() + dx_, c.Left);
                const int right = std::min(f.Rect.right() + 1 + dx_, c.Right);
                // The scan line lies within the row's span but perhaps not within this cell, so
                // each cell is tested against its own top and bottom.
                if (left < right && y >= f.Rect.top() + dy_ && y <= f.Rect.bottom() + dy_) {
                    std::fill(line + left, line + right, f.Colour);
                }
            }
        }
    }
}

void TChromDirectPixels::Strokes(const TChromGeometry& g, const QRect& cell) const {
    // A picture with nothing but an error text has no strokes; its text is left to the caller.
    if (g.Trace.empty() && !g.RtLineX && !g.Integration) {
        return;
    }
    const TChromPens& pens = ChromPens();
    const QRgb black = pens.black.color().rgb();
    const QRgb blue = pens.blue.color().rgb();
    // Two shifts in one: from the picture's origin to the cell, then from logical to device
    // pixels.
    const int dx = cell.left() + dx_;
    const int dy = cell.top() + dy_;
    // May run several times for one cell, once per clip rectangle. The coordinates are the same
    // each time, so the pieces of a line meet at the clip edges.
    InCell(cell, [&](const TChromPixels& px) {
        if (!g.Trace.empty()) {
            ChromPolyline(px, g.Trace.data(), g.Trace.size(), dx, dy, g.Qualifier ? blue : black);
        }
        if (g.RtLineX) {
            // Target: blue, qualifier: black (the trace colours the other way round).
            ChromDashedColumn(px, *g.RtLineX + dx, g.Rect.Bottom + dy, g.Rect.Top + dy,
                              g.Qualifier ? black : blue);
        }
        if (g.Integration) {
            ChromPolyline(px, g.Integration->data(), g.Integration->size(), dx, dy,
                          pens.red.color().rgb());
        }
    });
}

QRect ChromDrawingArea(const TChromGeometry& g, const QRect& cell) {
    // Built from two corners, both inside the result: Left 2 and Right 97 in a cell starting at
    // 100 give 102 to 197, a width of 96.
    return {QPoint(g.Rect.Left + cell.left(), g.Rect.Top + cell.top()),
            QPoint(g.Rect.Right + cell.left(), g.Rect.Bottom + cell.top())};
}

void PaintChromErrorText(QPainter& painter, const std::string& text, const QRect& area) {
    // Set here because the direct route strokes without ever giving the painter a pen.
    painter.setPen(ChromPens().black);
    QString s = QString::fromStdString(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
}

// The points are moved into the cell here rather than by a painter transformation: a page
// holds thousands of pictures, and every change of the painter's state costs time.  The pen is
// left as the picture set it (the grid sets its own before it draws anything else).
void PaintChromGeometry(QPainter& painter, const TChromGeometry& g, const QRect& cell) {
    if (g.Trace.empty() && !g.RtLineX && !g.Integration && g.Error.empty()) {
        return;
    }
    const int dx = cell.left();
    const int dy = cell.top();
    const QRect area = ChromDrawingArea(g, cell);
    TChromDirectPixels direct;
    // Tried anew for each picture, so the painter's state may change between calls but not within
    // one.
    if (direct.Begin(painter)) {
        direct.Strokes(g, cell);
        if (!g.Error.empty()) {
            PaintChromErrorText(painter, g.ErrorText(), area);
        }
        return;
    }
    const TChromPens& pens = ChromPens();
    if (painter.testRenderHint(QPainter::Antialiasing)) {
        // Switched off only on this route and not restored; the direct route leaves the hint
        // alone.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (!g.Trace.empty()) {
        QVarLengthArray<QPoint, 256> points;
        for (const TChromPoint& p : g.Trace) {
            points.append(QPoint(p.x + dx, p.y + dy));
        }
        painter.setPen(g.Qualifier ? pens.blue : pens.black);
        // A single point needs drawPoint, because drawPolyline ignores fewer than two points.
        if (points.size() == 1) {
            painter.drawPoint(points[0]);
        } else {
            painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
        }
    }
    if (g.RtLineX) {
        painter.setPen(g.Qualifier ? pens.blackDashed : pens.blueDashed);
        // Runs from Bottom to Top, the same direction as the direct route, so the dashes start at
        // the bottom.
        painter.drawLine(QPoint(*g.RtLineX + dx, g.Rect.Bottom + dy),
                         QPoint(*g.RtLineX + dx, g.Rect.Top + dy));
    }
    if (g.Integration) {
        QPoint points[4];
        for (int i = 0; i < 4; ++i) {
            const TChromPoint& p = (*g.Integration)[static_cast<std::size_t>(i)];
            points[i] = QPoint(p.x + dx, p.y + dy);
        }
        painter.setPen(pens.red);
        painter.drawPolyline(points, 4);
    }
    if (!g.Error.empty()) {
        PaintChromErrorText(painter, g.ErrorText(), area);
    }
}

void PaintChromCell(QPainter& painter, const TDataCompound& dc, TChromSignal signal,
                    const QRect& cell, TSignal& buffer, TChromGeometry& geometry) {
    // Only the cell's size goes into the geometry; its position is added when stroking.
    ComputeChromGeometry(dc, signal, {0, 0, cell.width(), cell.height()}, buffer, geometry);
    PaintChromGeometry(painter, geometry, cell);
}

} // namespace sorvane::ui
