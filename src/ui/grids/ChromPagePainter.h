// SPDX-License-Identifier: MIT
#pragma once
// Paints many chromatogram pictures with few changes of the painter's state: the cells are
// collected first (each cell's background is filled as it comes), then every trace is stroked,
// then every retention-time line, every integration and every error text, each kind with its
// pen set once.  Cells do not overlap and every picture stays inside its cell, so the pixels are
// those of painting the cells one after the other (PaintChromCell), at a fraction of the pen
// changes.  The memory of one page is kept for the next: painting a page allocates nothing once
// a page of that size has been painted.
#include "columns/ChromGeometry.h"

#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>
#include <string>
#include <vector>

class QColor;
class QPainter;

namespace sorvane {
struct TDataCompound;
struct TSignal;
} // namespace sorvane

namespace sorvane::ui {

class TChromPagePainter {
  public:
    // Forgets the pictures of the previous page (keeps the memory).
    void Begin();
    // Computes the picture of `dc` and `signal` for `cell` (with the one reusable signal buffer)
    // and keeps it for Finish.
    void AddCell(const TDataCompound& dc, TChromSignal signal, const QRect& cell, TSignal& buffer);
    // Keeps a picture already computed for a cell whose top-left corner is (0,0).
    void AddGeometry(const TChromGeometry& geometry, const QRect& cell);
    // Strokes every picture kept since Begin.  Leaves antialiasing off and the pen as the last
    // kind of stroke set it.
    void Finish(QPainter& painter);

  private:
    struct TTrace {
        int First = 0;
        int Count = 0;
    };
    struct TErrorText {
        QRect Rect;
        std::string Text;
    };

    TChromGeometry geometry_;
    std::vector<QPoint> points_;                // the traces' points, one run per trace
    std::array<std::vector<TTrace>, 2> traces_; // target, qualifier
    std::array<std::vector<QLine>, 2> rtLines_; // target, qualifier
    std::vector<std::array<QPoint, 4>> integrations_;
    std::vector<TErrorText> errors_;
};

} // namespace sorvane::ui
