// SPDX-License-Identifier: MIT
#pragma once
// Paints many chromatogram pictures with few changes of the painter's state.  Where the
// painter's device takes the strokes straight into its pixels (TChromDirectPixels), each cell is
// filled and its picture written as it comes, while its pixels are fresh in the cache.
// Elsewhere each cell's background is filled as it comes and the pictures are collected, then
// every trace is stroked, then every retention-time line, every integration and every error
// text, each kind with its pen set once.  Cells do not overlap and every picture stays inside
// its cell, so the pixels are those of painting the cells one after the other (PaintChromCell).
// The memory of one page is kept for the next: painting a page allocates nothing once a page of
// that size has been painted.
#include "columns/ChromGeometry.h"
#include "columns/DataCompound.h"
#include "ui/grids/ChromPainter.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>
#include <string>
#include <vector>

class QPainter;

namespace sorvane {
struct TSignal;
} // namespace sorvane

namespace sorvane::ui {

class TChromPagePainter {
  public:
    // Starts a page painted with `painter` (forgets the previous page, keeps the memory).  The
    // painter's transformation and clip must stay as they are until Finish.
    void Begin(QPainter& painter);
    // A cell: its background `fill` (none when invalid), then the picture of `dc` and `signal`
    // when it has a compound, computed with the one reusable signal buffer.  Where the pixels
    // are written directly, the cells wait for EndRow.
    void AddCell(const QRect& cell, const QColor& fill, const TDataCompound& dc,
                 TChromSignal signal, TSignal& buffer);
    // The cells added since the last EndRow (a row of the grid, left to right, not overlapping)
    // are painted: their backgrounds scan line by scan line (whole lines of the cache at a
    // time), then their pictures.
    void EndRow();
    // A picture already computed for a cell whose top-left corner is (0,0), in `cell`.
    void AddGeometry(const TChromGeometry& geometry, const QRect& cell);
    // Strokes every picture still kept since Begin.  May leave antialiasing off and the pen as
    // the last kind of stroke set it.
    void Finish();
    // The painter's device as pixels, between Begin and Finish (inactive when the painter draws).
    const TChromDirectPixels& Direct() const { return direct_; }

  private:
    struct TTrace {
        int First = 0;
        int Count = 0;
    };
    struct TErrorText {
        QRect Rect;
        std::string Text;
    };

    struct TPendingCell {
        QRect Rect;
        TDataCompound Cell;
        TChromSignal Signal;
    };

    QPainter* painter_ = nullptr;
    TSignal* buffer_ = nullptr;
    std::vector<TPendingCell> row_;
    std::vector<TChromCellFill> rowFills_;
    std::vector<TChromGeometry> rowGeometry_; // the pictures of row_, kept for the next rows
    TChromDirectPixels direct_;
    TChromGeometry geometry_;
    std::vector<QPoint> points_;                // the traces' points, one run per trace
    std::array<std::vector<TTrace>, 2> traces_; // target, qualifier
    std::array<std::vector<QLine>, 2> rtLines_; // target, qualifier
    std::vector<std::array<QPoint, 4>> integrations_;
    std::vector<TErrorText> errors_;
};

} // namespace sorvane::ui
