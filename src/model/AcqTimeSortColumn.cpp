// SPDX-License-Identifier: MIT
#include "model/AcqTimeSortColumn.h"

#include "datafolder/XFDataMs.h"
#include "model/DataFile.h"

namespace sorvane {

TDateTime DataFileAcqTime(const TDataFile& dataFile) {
    return dataFile.DataMs->IsLoaded() ? dataFile.DataMs->obj().AcqTime() : 0.0;
}

int TAcqTimeSortColumn::Compare(TDataFile& left, TDataFile& right, int /*iCompound*/) const {
    const TDateTime d = DataFileAcqTime(left) - DataFileAcqTime(right);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

TSortColumnLookup TAcqTimeSortColumn::Lookup() {
    static TAcqTimeSortColumn column;
    return [](TGridColumnType type) -> TSortColumn* {
        return type == TGridColumnType::gcAcqTime ? &column : nullptr;
    };
}

} // namespace sorvane
