// SPDX-License-Identifier: MIT
#include "model/AcqTimeSortColumn.h"

#include "datafolder/XFDataMs.h"
#include "formats/Timestamp.h"
#include "model/DataFile.h"

namespace sorvane {

TDateTime DataFileAcqTime(const TDataFile& dataFile) {
    if (!dataFile.DataMs->IsLoaded()) {
        return 0.0;
    }
    const TDataMs& ms = dataFile.DataMs->obj();
    return ParseTimestamp(ms.AcqTimeText(), ms.FileName());
}

int TAcqTimeSortColumn::Compare(TDataFile& left, TDataFile& right, int /*iCompound*/) const {
    const TDateTime d = DataFileAcqTime(left) - DataFileAcqTime(right);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

bool TAcqTimeSortColumn::SortKey(TDataFile& dataFile, int /*iCompound*/, TSortKey& key) const {
    key.Number = DataFileAcqTime(dataFile);
    return true;
}

int TAcqTimeSortColumn::CompareKeys(const TSortKey& left, const TSortKey& right) const {
    const TDateTime d = left.Number - right.Number;
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

TSortColumnLookup TAcqTimeSortColumn::Lookup() {
    static TAcqTimeSortColumn column;
    return [](TGridColumnType type) -> TSortColumn* {
        return type == TGridColumnType::gcAcqTime ? &column : nullptr;
    };
}

} // namespace sorvane
