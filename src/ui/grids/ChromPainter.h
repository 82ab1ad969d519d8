// SPDX-License-Identifier: MIT
#pragma once
// The chromatogram picture of one grid cell, drawn onto any QPainter (the grid, a printer, an
// image).  The geometry comes from the core (ChromGeometry.h); this only strokes it: the trace
// black (blue for a qualifier), the expected retention time as a dashed line (blue for the
// target, black for a qualifier), the integration red, and the error text word-wrapped in the
// drawing area.  Painting never reads a file.
#include "columns/ChromGeometry.h"
#include "columns/ChromRaster.h"

#include <QPen>
#include <QRect>
#include <QRgb>

#include <string>
#include <vector>

class QPainter;

namespace sorvane {
struct TDataCompound;
struct TSignal;
} // namespace sorvane

namespace sorvane::ui {

// The pens of a picture, one pixel wide whatever the transformation; made once, as painting
// runs per cell.
struct TChromPens {
    QPen black;
    QPen blue;
    QPen red;
    QPen blackDashed;
    QPen blueDashed;
};
const TChromPens& ChromPens();

// A cell's rectangle (logical coordinates) and its opaque background.
struct TChromCellFill {
    QRect Rect;
    QRgb Colour;
};

// The strokes of pictures written straight into the pixels of the painter's device (ChromRaster)
// where that gives the pixels the painter would give up to the lines' rasterisation: a 32-bit
// image of the raster engine (a window's backing store, a pixmap, an image), drawn without
// scaling, opacity or composition.  Every write stays inside the painter's clip (a paint
// event's region included), the device and the cell.  Elsewhere (a printer, a scaled painter)
// Begin says no and the painter draws.
class TChromDirectPixels {
  public:
    // False when the painter must draw itself.  The painter's transformation and clip must not
    // change until the last stroke.
    bool Begin(QPainter& painter);
    bool Active() const { return bits_ != nullptr; }
    // Lets go of the device.
    void End() {
        bits_ = nullptr;
        clips_.clear();
    }
    // Fills `cell` (logical coordinates of the painter) with an opaque colour.
    void Fill(const QRect& cell, QRgb colour) const;
    // Fills cells of one row, left to right and not overlapping, a scan line at a time.
    void FillRow(const std::vector<TChromCellFill>& cells) const;
    // The trace, the expected-time line and the integration of a picture computed for a cell
    // whose top-left corner is (0,0), in `cell` (not the error text: that is the painter's).
    void Strokes(const TChromGeometry& geometry, const QRect& cell) const;

  private:
    // Calls draw(pixels) for each clip rectangle that meets `cell`, clipped to the cell.
    template <class Draw> void InCell(const QRect& cell, Draw draw) const;

    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    int dx_ = 0; // logical to device pixels
    int dy_ = 0;
    std::vector<TChromRect> clips_; // device pixels, half-open
};

// Strokes a picture computed for a cell whose top-left corner is (0,0) into `cell`, straight into
// the pixels where TChromDirectPixels can.  May leave the painter's pen as the picture last set
// it and antialiasing off; nothing else changes.
void PaintChromGeometry(QPainter& painter, const TChromGeometry& geometry, const QRect& cell);

// The drawing area of a picture computed for a cell whose top-left corner is (0,0), in `cell`.
QRect ChromDrawingArea(const TChromGeometry& geometry, const QRect& cell);

// The error text of a picture, word-wrapped in `area` (logical coordinates), in the black pen.
void PaintChromErrorText(QPainter& painter, const std::string& text, const QRect& area);

// Computes and strokes the picture of `dc` and `signal` in `cell`.  `buffer` is the one signal
// buffer reused for every cell, `geometry` a scratch object kept between cells.
void PaintChromCell(QPainter& painter, const TDataCompound& dc, TChromSignal signal,
                    const QRect& cell, TSignal& buffer, TChromGeometry& geometry);

} // namespace sorvane::ui
