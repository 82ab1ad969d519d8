// SPDX-License-Identifier: MIT
#pragma once
// The link a data set keeps to a column model.
#include "columns/Columns.h"
#include "model/Data.h"

namespace sorvane {

// The compound-name list the data set's database fills and the catalogue lookup it sorts by, both
// of `columns`, which must outlive the data set.
inline TColumnModelLink ModelLinkOf(TColumns& columns) {
    TColumnModelLink link;
    link.CompoundNames = &columns.CompoundNames;
    link.FindColumn = [&columns](TGridColumnType type) -> TSortColumn* {
        return columns.Find(type);
    };
    return link;
}

} // namespace sorvane
