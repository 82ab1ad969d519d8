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

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QPen Pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, 1, style, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

void PaintChromGeometry(QPainter& painter, const TChromGeometry& g, const QRect& cell) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(cell.topLeft());
    if (!g.Trace.empty()) {
        QVarLengthArray<QPoint, 256> points;
        for (const TChromPoint& p : g.Trace) {
            points.append(QPoint(p.x, p.y));
        }
        painter.setPen(Pen(g.Qualifier ? kBlue : kBlack));
        if (points.size() == 1) {
            painter.drawPoint(points[0]);
        } else {
            painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
        }
    }
    if (g.RtLineX) {
        painter.setPen(Pen(g.Qualifier ? kBlack : kBlue, Qt::DashLine));
        painter.drawLine(QPoint(*g.RtLineX, g.Rect.Bottom), QPoint(*g.RtLineX, g.Rect.Top));
    }
    if (g.Integration) {
        QPoint points[4];
        for (int i = 0; i < 4; ++i) {
            const TChromPoint& p = (*g.Integration)[static_cast<std::size_t>(i)];
            points[i] = QPoint(p.x, p.y);
        }
        painter.setPen(Pen(kRed));
        painter.drawPolyline(points, 4);
    }
    if (!g.Error.empty()) {
        painter.setPen(Pen(kBlack));
        const QRect r(QPoint(g.Rect.Left, g.Rect.Top), QPoint(g.Rect.Right, g.Rect.Bottom));
        QString text = QString::fromStdString(g.ErrorText());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        painter.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

void PaintChromCell(QPainter& painter, const TDataCompound& dc, TChromSignal signal,
                    const QRect& cell, TSignal& buffer, TChromGeometry& geometry) {
    ComputeChromGeometry(dc, signal, {0, 0, cell.width(), cell.height()}, buffer, geometry);
    PaintChromGeometry(painter, geometry, cell);
}

} // namespace sorvane::ui
