// SPDX-License-Identifier: MIT
#pragma once
// The chromatogram picture of one grid cell, drawn onto any QPainter (the grid, a printer, an
// image).  The geometry comes from the core (ChromGeometry.h); this only strokes it: the trace
// black (blue for a qualifier), the expected retention time as a dashed line (blue for the
// target, black for a qualifier), the integration red, and the error text word-wrapped in the
// drawing area.  Painting never reads a file.
#include "columns/ChromGeometry.h"

#include <QPen>
#include <QRect>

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

// Strokes a picture computed for a cell whose top-left corner is (0,0) into `cell`.  Leaves the
// painter's pen as the picture last set it and antialiasing off; nothing else changes.
void PaintChromGeometry(QPainter& painter, const TChromGeometry& geometry, const QRect& cell);

// Computes and strokes the picture of `dc` and `signal` in `cell`.  `buffer` is the one signal
// buffer reused for every cell, `geometry` a scratch object kept between cells.
void PaintChromCell(QPainter& painter, const TDataCompound& dc, TChromSignal signal,
                    const QRect& cell, TSignal& buffer, TChromGeometry& geometry);

} // namespace sorvane::ui
