// SPDX-License-Identifier: MIT
#pragma once
// The picture of one chromatogram cell as plain geometry: the extracted-ion trace of the cell's
// signal, thinned to one vertical stroke per pixel column, the expected retention time and the
// integration of the peak.  The window paints it with Qt, the command line writes it as JSON,
// SVG or PNG; both compute it here, without a painter.
//
// Coordinates are pixels of the cell, x to the right and y downwards; a cell rectangle is
// half-open like a window rectangle (Right and Bottom lie just outside the cell).  Times are
// milliseconds, responses unpacked abundances, ion values twentieths of m/z.
//
// Nothing here reads a file: the traces come from the MS data files the data file holds in
// memory.  A missing or unloaded MS file, an empty window or a flat signal give an empty
// picture; an error while drawing (a damaged spectrum) is kept as text with the step reached.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct TDataCompound;
struct TSignal;

// The signals a band of the chromatogram grid can show, in band order.
enum class TChromSignal : int { Target = 0, Q1 = 1, Q2 = 2, Q3 = 3 };
inline constexpr int kChromSignalKinds = 4;

// The MS data file a trace was extracted from.
enum class TChromSource { None, DataMs, DataSimMs };
// "DATA.MS", "DATASIM.MS", or null for None.
const char* ChromSourceName(TChromSource source);

struct TChromRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TChromRect&) const = default;
};

struct TChromPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TChromPoint&) const = default;
};

// The drawing area of a cell: one pixel off the right and bottom, then 2 pixels in on every side.
TChromRect ChromPictureRect(const TChromRect& cell);

// The target ion of a signed target value m: |m|, or 0 (the total signal) when |m| is below 2.
int ChromTargetIon(std::int16_t m);
// The file a compound's traces come from, by the sign of its target value: 0 or above 1 DATA.MS;
// 1 none; negative DATASIM.MS when that file exists, else DATA.MS.
TChromSource ChromSourceFor(std::int16_t m, bool dataSimExists);

// Maps times and responses of one extracted signal into a picture rectangle: each picture is
// scaled to its own time span and its own lowest and highest response.  Results are clamped to
// the rectangle and rounded to the nearest pixel, halves to even.
struct TChromScale {
    TChromRect R;
    double X0 = 0;
    double Y0 = 0;
    double sx = 0;
    double sy = 0;
    int X(double t) const;
    int Y(double v) const;
};
// False (nothing to draw) when the signal has fewer than two points or its time span or response
// span is 1 or less.
bool MakeChromScale(const TSignal& signal, const TChromRect& R, TChromScale& scale);

// Working arrays of the thinning, kept between pictures so that painting does not allocate.
struct TChromThinning {
    std::vector<int> top;
    std::vector<int> bottom;
    std::vector<int> present;
    std::vector<std::uint32_t> most;   // highest response of a column
    std::vector<std::uint32_t> fewest; // lowest response of a column
    std::vector<int> x;                // pixel column of each point
};
// The trace of `signal` thinned to at most one stroke per pixel column of the rectangle: the
// first point is the move-to, every further point a line-to.  A point's column stores the extent
// of the points of the column before it; a column is drawn at its bottom where the trace dips
// (bottom at least the previous column's and below the next one's), else at its top; the column
// next to the last is skipped and the last column is drawn at its top.  Replaces `trace`.
void ThinChromTrace(const TSignal& signal, const TChromScale& scale,
                    std::vector<TChromPoint>& trace, TChromThinning& scratch);

struct TChromGeometry {
    TChromRect Rect;                          // the drawing area (ChromPictureRect)
    TChromSource Source = TChromSource::None; // the file the trace came from
    int Mz = -1;                              // the ion extracted, -1 when none
    bool Qualifier = false;                   // the trace pen is blue, the line black
    std::vector<TChromPoint> Trace;           // move-to, then line-tos
    std::optional<int> RtLineX;               // dashed line from Bottom to Top
    std::optional<std::array<TChromPoint, 4>>
        Integration;   // red: response, baseline, baseline, response
    int DebugStep = 0; // the last step reached
    std::string Error; // message of an error while drawing
    TChromThinning Scratch;

    // "Debugstep %d\r\n%s" when an error stopped the picture, else empty.
    std::string ErrorText() const;
    // Empties the picture (keeps the working arrays' memory).
    void Clear();
};

// Computes the picture of data compound `cell` for `signal` in a cell rectangle.  `buffer` is the
// one signal buffer the caller reuses for every cell; it is emptied before the extraction.
// Never throws: errors end up in Error with the step reached.
void ComputeChromGeometry(const TDataCompound& cell, TChromSignal signal,
                          const TChromRect& cellRect, TSignal& buffer, TChromGeometry& out);

} // namespace sorvane
