// SPDX-License-Identifier: MIT
#pragma once
// The classic 56-colour standard palette of Excel workbooks, indices 8 to 63.
#include "model/Color.h"

namespace sorvane {

inline constexpr int kFirstPaletteIndex = 8;
inline constexpr int kLastPaletteIndex = 63;

// The palette colour at `index`; throws std::out_of_range outside 8..63.
TColor PaletteColor(int index);

// The index (8 to 63) of the palette colour nearest to `colour` by squared distance in RGB; of
// equally near colours the lowest index.
int NearestPaletteColor(TColor colour);

} // namespace sorvane
