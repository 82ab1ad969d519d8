// SPDX-License-Identifier: MIT
// Extracted-ion chromatograms and interpolated responses of TDataMs.
#include "datafolder/DataMs.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sorvane {

namespace {

std::string EicDescription(int mz) {
    char text[48];
    std::snprintf(text, sizeof text, "EIC %.1f", mz / 20.0);
    return text;
}

// Completes the record for the points filled so far; also used when an extraction stops early,
// so that size, the extents and the arrays always agree.
void FinishSignal(TSignal& s, int filled, int mz) {
    s.size = filled;
    if (filled > 0) {
        s.X0 = s.Time[0];
        s.X1 = s.Time[static_cast<std::size_t>(filled - 1)];
    } else {
        s.X0 = s.X1 = s.Y0 = s.Y1 = 0;
    }
    s.XD = s.X1 - s.X0;
    s.YD = s.Y1 - s.Y0;
    s.Description = EicDescription(mz);
}

} // namespace

void TDataMs::GetEicByScan(TSignal& Signal, int s0, int s1, int mz) const {
    if (s1 <= s0) {
        FinishSignal(Signal, 0, mz);
        return;
    }
    if (s0 < 0 || s1 > numSpectra_) {
        throw std::out_of_range(fileName_ + ": scans " + std::to_string(s0) + " to " +
                                std::to_string(s1) + " are not all in the file (" +
                                std::to_string(std::max(numSpectra_, 0)) + " scans)");
    }
    const int size = std::min(s1 - s0, kMaxEicPoints);
    Signal.X0 = 0xFFFFFFFFu;
    Signal.X1 = 0;
    Signal.Y0 = 0xFFFFFFFFu;
    Signal.Y1 = 0;
    int k = 0;
    try {
        for (; k < size; ++k) {
            const auto i = static_cast<std::size_t>(k);
            Signal.Time[i] = RetTime(s0 + k);
            Signal.Resp[i] = IonAbundance(s0 + k, mz);
            Signal.Y0 = std::min(Signal.Y0, Signal.Resp[i]);
            Signal.Y1 = std::max(Signal.Y1, Signal.Resp[i]);
        }
    } catch (...) {
        FinishSignal(Signal, k, mz);
        throw;
    }
    FinishSignal(Signal, size, mz);
}

void TDataMs::GetEic(TSignal& Signal, std::int64_t t0, std::int64_t t1, int mz) const {
    if (numSpectra_ <= 0) {
        return;
    }
    const int s0 = GetNearestScan(t0);
    const int s1 = GetNearestScan(t1);
    if (s0 >= s1) {
        return;
    }
    try {
        GetEicByScan(Signal, s0, s1, mz);
    } catch (const std::exception&) {
        platform::DebugOutput("t0: " + std::to_string(t0) + "  t1: " + std::to_string(t1));
    }
}

std::uint32_t TDataMs::GetInterpolatedResponse(std::int64_t msTime, int mz) const {
    const int i = GetNearestScan(msTime);
    if (i < 0) {
        return 0;
    }
    const std::int64_t t = RetTime(i);
    int j = -1;
    if (t > msTime && i > 0) {
        j = i - 1;
    } else if (t < msTime && i < numSpectra_ - 1) {
        j = i;
    }
    if (j < 0) {
        return IonAbundance(i, mz);
    }
    const double tj = RetTime(j);
    const double tk = RetTime(j + 1);
    const double aj = IonAbundance(j, mz);
    if (tk == tj) {
        return static_cast<std::uint32_t>(aj);
    }
    const double ak = IonAbundance(j + 1, mz);
    const double a = aj + (ak - aj) / (tk - tj) * (static_cast<double>(msTime) - tj);
    // std::nearbyint rounds halves to even in the default rounding mode.  Clamped because
    // retention times that run backwards in a damaged file can put msTime outside tj ... tk.
    const double r = std::nearbyint(a);
    return static_cast<std::uint32_t>(std::clamp(r, 0.0, 4294967295.0));
}

} // namespace sorvane
