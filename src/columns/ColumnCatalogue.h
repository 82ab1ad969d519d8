// SPDX-License-Identifier: MIT
#pragma once
// The catalogue of predefined columns: TColumns::Init builds it and its default selections.
#include <string>
#include <string_view>

#include "model/GridColumnType.h"

namespace sorvane {

class TColumns;

inline constexpr int kCatalogueSize = kGridColumnTypeCount;

// Appends every catalogue column, in catalogue order, to the set's AllColumns.
void BuildCatalogue(TColumns& set);
// Appends the default members of the five selections.
void AddDefaultSelections(TColumns& set);

} // namespace sorvane
