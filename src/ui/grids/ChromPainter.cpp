// SPDX-License-Identifier: MIT
#include "ui/grids/ChromPainter.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QString>
#include <QVarLengthArray>

namespace sorvane::ui {

namespace {

QPen Pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, 1, style, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

const TChromPens& ChromPens() {
    static const TChromPens pens{Pen(QColor(0, 0, 0)), Pen(QColor(0, 0, 255)),
                                 Pen(QColor(255, 0, 0)), Pen(QColor(0, 0, 0), Qt::DashLine),
                                 Pen(QColor(0, 0, 255), Qt::DashLine)};
    return pens;
}

// The points are moved into the cell here rather than by a painter transformation: a page
// holds thousands of pictures, and every change of the painter's state costs time.  The pen is
// left as the picture set it (the grid sets its own before it draws anything else).
void PaintChromGeometry(QPainter& painter, const TChromGeometry& g, const QRect& cell) {
    if (g.Trace.empty() && !g.RtLineX && !g.Integration && g.Error.empty()) {
        return;
    }
    const TChromPens& pens = ChromPens();
    const int dx = cell.left();
    const int dy = cell.top();
    if (painter.testRenderHint(QPainter::Antialiasing)) {
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (!g.Trace.empty()) {
        QVarLengthArray<QPoint, 256> points;
        for (const TChromPoint& p : g.Trace) {
            points.append(QPoint(p.x + dx, p.y + dy));
        }
        painter.setPen(g.Qualifier ? pens.blue : pens.black);
        if (points.size() == 1) {
            painter.drawPoint(points[0]);
        } else {
            painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
        }
    }
    if (g.RtLineX) {
        painter.setPen(g.Qualifier ? pens.blackDashed : pens.blueDashed);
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
        painter.setPen(pens.black);
        const QRect r(QPoint(g.Rect.Left + dx, g.Rect.Top + dy),
                      QPoint(g.Rect.Right + dx, g.Rect.Bottom + dy));
        QString text = QString::fromStdString(g.ErrorText());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        painter.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void PaintChromCell(QPainter& painter, const TDataCompound& dc, TChromSignal signal,
                    const QRect& cell, TSignal& buffer, TChromGeometry& geometry) {
    ComputeChromGeometry(dc, signal, {0, 0, cell.width(), cell.height()}, buffer, geometry);
    PaintChromGeometry(painter, geometry, cell);
}

} // namespace sorvane::ui
