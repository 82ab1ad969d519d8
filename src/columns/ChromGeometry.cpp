// SPDX-License-Identifier: MIT
#include "columns/ChromGeometry.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "datafolder/XFDataMs.h"
#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace sorvane {

namespace {

constexpr int kAbsent = INT_MIN;

// Nearest integer, halves to even (the default rounding mode); out-of-range and NaN values are
// pulled into a range no retention time reaches.
std::int64_t RoundMs(double v) {
    constexpr double kLimit = 1e12;
    if (!(v > -kLimit)) {
        return static_cast<std::int64_t>(-kLimit);
    }
    return static_cast<std::int64_t>(std::nearbyint(std::min(v, kLimit)));
}

// Nearest integer, halves to even, of a value already clamped to a pixel range (far below 2^51
// in magnitude): adding and subtracting 1.5 * 2^52 leaves no fraction bits, so the addition
// rounds as the default rounding mode does (what std::nearbyint does, without a library call
// for every point of every picture).  IEEE arithmetic in double precision does not let the
// compiler fold the two operations away.
double RoundSmall(double v) {
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return (v + kShift) - kShift;
}

// The double of an unsigned 32-bit value, exactly, with integer and floating-point operations
// that work on several values at once (there is no such conversion of unsigned values before
// AVX-512): 2^52 + v has v in its low mantissa bits.
double UnsignedToDouble(std::uint32_t v) {
    constexpr std::uint64_t kTwo52 = 0x4330000000000000ull;
    return std::bit_cast<double>(kTwo52 | v) - 4503599627370496.0;
}

// The pixel columns of n times (TChromScale::X of each, for left <= right).
void ColumnsOf(const std::uint32_t* __restrict times, int n, double left, double right, double t0,
               double sx, int* __restrict out) {
    for (int k = 0; k < n; ++k) {
        double v = left + (UnsignedToDouble(times[k]) - t0) * sx;
        v = v < left ? left : v;
        v = right < v ? right : v;
        out[k] = static_cast<int>(RoundSmall(v));
    }
}

int RoundPixel(double v, int lo, int hi) {
    if (std::isnan(v)) {
        return lo;
    }
    return static_cast<int>(RoundSmall(std::clamp(v, double(lo), double(hi))));
}

void EmptySignal(TSignal& s) {
    s.Description.clear();
    s.size = 0;
    s.X0 = s.X1 = s.Y0 = s.Y1 = s.XD = s.YD = 0;
}

const TDataMs* LoadedMs(const TXFDataMs* file) {
    return file != nullptr && file->IsLoaded() ? &file->obj() : nullptr;
}

struct Times {
    double start = 0;
    double end = 0;
    double startBaseline = 0;
    double endBaseline = 0;
};

Times IntegrationTimes(const TQuant_Single_Hit& hit, TChromSignal signal) {
    if (signal == TChromSignal::Target) {
        return {double(hit.starting_time), double(hit.ending_time), hit.starting_baseline,
                hit.ending_baseline};
    }
    const auto q = static_cast<std::size_t>(signal) - 1;
    return {double(hit.qualifier_st_time[q]), double(hit.qualifier_end_time[q]),
            hit.qualifier_st_bl[q], hit.qualifier_end_bl[q]};
}

// Steps 1 to 11 of a picture; `step` tells how far they came when one throws.
void Draw(const TDataCompound& cell, TChromSignal signal, TSignal& buffer, TChromGeometry& out,
          int& step) {
    const TQuant_RsltFile_Rec* rec = cell.Compound();
    if (rec == nullptr) {
        return;
    }
    const TQuant_CpndEntry& entry = *rec->dbEntry;
    const std::int16_t m = entry.target_signal.mz;
    const std::int64_t rt = entry.target_signal.actual_rt;
    const std::int64_t t0 = rt - RoundMs(entry.rt_d_left * 60000.0);
    const std::int64_t t1 = rt + RoundMs(entry.rt_d_right * 60000.0);
    step = 2;
    const int q = static_cast<int>(signal);
    step = 3;
    int ion = ChromTargetIon(m);
    if (q > 0) {
        out.Qualifier = true;
        ion = entry.qualifier_ion[static_cast<std::size_t>(q - 1)].mz;
        if (ion == 0) {
            return;
        }
    }
    const TDataFile& file = *cell.DataFile;
    const TChromSource source = ChromSourceFor(m, file.DataSimMs->Exists());
    const TDataMs* ms = source == TChromSource::DataSimMs ? LoadedMs(file.DataSimMs.get())
                                                          : LoadedMs(file.DataMs.get());
    if (source == TChromSource::None || ms == nullptr) {
        return;
    }
    EmptySignal(buffer);
    ms->GetEic(buffer, t0, t1, ion);
    out.Source = source;
    out.Mz = ion;
    step = 4;
    TChromScale scale;
    if (!MakeChromScale(buffer, out.Rect, scale)) {
        return;
    }
    step = 5;
    step = 6;
    ThinChromTrace(buffer, scale, out.Trace, out.Scratch);
    step = 7;
    const int x = scale.X(rec->rslt.adjustedExpRt);
    if (x > out.Rect.Left + 3) {
        out.RtLineX = x;
    }
    const TQuant_Single_Hit& hit = rec->rslt.primaryHit;
    if (hit.qdel != 0) {
        return;
    }
    step = 8;
    const Times t = IntegrationTimes(hit, signal);
    step = 9;
    // The responses at the ends come from the full-scan file, also for a SIM trace.
    const TDataMs* full = LoadedMs(file.DataMs.get());
    if (!(t.start > 0 || t.end > 0) || full == nullptr) {
        return;
    }
    const int xs = scale.X(t.start);
    step = 10;
    std::array<TChromPoint, 4> p;
    p[0] = {xs, scale.Y(full->GetInterpolatedResponse(RoundMs(t.start), ion))};
    p[1] = {xs, scale.Y(t.startBaseline)};
    step = 11;
    const int xe = scale.X(t.end);
    p[2] = {xe, scale.Y(t.endBaseline)};
    p[3] = {xe, scale.Y(full->GetInterpolatedResponse(RoundMs(t.end), ion))};
    out.Integration = p;
    step = 12;
}

} // namespace

const char* ChromSourceName(TChromSource source) {
    switch (source) {
    case TChromSource::DataMs:
        return "DATA.MS";
    case TChromSource::DataSimMs:
        return "DATASIM.MS";
    case TChromSource::None:
        break;
    }
    return nullptr;
}

TChromRect ChromPictureRect(const TChromRect& cell) {
    return {cell.Left + 2, cell.Top + 2, cell.Right - 1 - 2, cell.Bottom - 1 - 2};
}

int ChromTargetIon(std::int16_t m) {
    const int a = std::abs(static_cast<int>(m));
    return a < 2 ? 0 : a;
}

TChromSource ChromSourceFor(std::int16_t m, bool dataSimExists) {
    if (m == 1) {
        return TChromSource::None;
    }
    if (m < 0 && dataSimExists) {
        return TChromSource::DataSimMs;
    }
    return TChromSource::DataMs;
}

int TChromScale::X(double t) const {
    return RoundPixel(R.Left + (t - X0) * sx, R.Left, R.Right);
}

int TChromScale::Y(double v) const {
    return RoundPixel(R.Bottom - (v - Y0) * sy, R.Top, R.Bottom);
}

bool MakeChromScale(const TSignal& signal, const TChromRect& R, TChromScale& scale) {
    if (signal.size < 2 || signal.XD <= 1 || signal.YD <= 1) {
        return false;
    }
    scale.R = R;
    scale.X0 = signal.X0;
    scale.Y0 = signal.Y0;
    scale.sx = double(R.Right - R.Left) / double(signal.XD);
    scale.sy = double(R.Bottom - R.Top) / double(signal.YD);
    return true;
}

void ThinChromTrace(const TSignal& signal, const TChromScale& scale,
                    std::vector<TChromPoint>& trace, TChromThinning& scratch) {
    trace.clear();
    const int W = scale.R.Right - scale.R.Left;
    const int n = std::clamp(signal.size, 0, kMaxEicPoints);
    if (W <= 0 || n == 0) {
        return;
    }
    const auto w = static_cast<std::size_t>(W);
    auto& top = scratch.top;
    auto& bottom = scratch.bottom;
    auto& present = scratch.present;
    auto& most = scratch.most;
    auto& fewest = scratch.fewest;
    top.assign(w, 0);
    bottom.assign(w, 0);
    present.assign(w, kAbsent);
    most.resize(w);
    fewest.resize(w);
    // A column's extent in pixels is that of its highest and lowest response (Y is monotonic):
    // the responses are compared as they come and only the extremes are scaled.  The points'
    // columns first, in a loop of its own that the compiler can run on several points at once:
    // X as TChromScale::X computes it, without the test for NaN (times are integers), the time
    // converted exactly (UnsignedToDouble), the rectangle's sides in order (Left <= Right).
    const double left = scale.R.Left;
    const double right = scale.R.Right;
    const double t0 = scale.X0;
    const double sx = scale.sx;
    const std::uint32_t* times = signal.Time.data();
    const std::uint32_t* responses = signal.Resp.data();
    auto& xs = scratch.x;
    xs.resize(static_cast<std::size_t>(n));
    ColumnsOf(times, n, left, right, t0, sx, xs.data());
    std::uint32_t* highs = most.data();
    std::uint32_t* lows = fewest.data();
    int* columns = present.data();
    const int x0 = xs[0];
    std::uint32_t high = responses[0];
    std::uint32_t low = high;
    int last = -1;
    for (int k = 0; k < n; ++k) {
        const int x = xs[static_cast<std::size_t>(k)];
        const int d = x - x0;
        if (d < 0 || d > W - 1) {
            continue;
        }
        const std::uint32_t v = responses[k];
        if (x > last) {
            highs[d] = high;
            lows[d] = low;
            columns[d] = x;
            high = low = v;
            last = x;
        } else {
            high = std::max(high, v);
            low = std::min(low, v);
        }
    }
    for (std::size_t i = 0; i < w; ++i) {
        if (present[i] != kAbsent) {
            const int a = scale.Y(most[i]);
            const int b = scale.Y(fewest[i]);
            top[i] = std::min(a, b);
            bottom[i] = std::max(a, b);
        }
    }
    trace.push_back({x0, top[0]});
    for (std::size_t i = 1; i + 3 <= w; ++i) {
        if (present[i] == kAbsent) {
            continue;
        }
        const bool dip = bottom[i] >= bottom[i - 1] && bottom[i] > bottom[i + 1];
        trace.push_back({x0 + static_cast<int>(i), dip ? bottom[i] : top[i]});
    }
    if (present[w - 1] != kAbsent) {
        trace.push_back({x0 + W - 1, top[w - 1]});
    }
}

std::string TChromGeometry::ErrorText() const {
    if (Error.empty()) {
        return {};
    }
    return "Debugstep " + std::to_string(DebugStep) + "\r\n" + Error;
}

void TChromGeometry::Clear() {
    Rect = {};
    Source = TChromSource::None;
    Mz = -1;
    Qualifier = false;
    Trace.clear();
    RtLineX.reset();
    Integration.reset();
    DebugStep = 0;
    Error.clear();
}

void ComputeChromGeometry(const TDataCompound& cell, TChromSignal signal,
                          const TChromRect& cellRect, TSignal& buffer, TChromGeometry& out) {
    out.Clear();
    out.Rect = ChromPictureRect(cellRect);
    int step = 1;
    try {
        Draw(cell, signal, buffer, out, step);
    } catch (const std::exception& e) {
        out.Error = *e.what() != '\0' ? e.what() : "error";
        out.Integration.reset();
    } catch (...) {
        out.Error = "unknown error";
        out.Integration.reset();
    }
    out.DebugStep = step;
}

} // namespace sorvane
