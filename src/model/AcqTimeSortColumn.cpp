// SPDX-License-Identifier: MIT
#include "model/AcqTimeSortColumn.h"

#include "datafolder/XFDataMs.h"
#include "formats/Timestamp.h"
#include "model/DataFile.h"

namespace sorvane {

// Orders data files by acquisition time, parsed from the text in the loaded DATA.MS. Direct
// comparison and comparison by stored key end in the same three-way test, so a list sorted either
// way has the same order. The parser is given the file's own name too, so an unreadable text can
// still yield its last-write time.
TDateTime DataFileAcqTime(const TDataFile& dataFile) {
    if (!dataFile.DataMs->IsLoaded()) {
        return 0.0;
    }
    const TDataMs& ms = dataFile.DataMs->obj();
    return ParseTimestamp(ms.AcqTimeText(), ms.FileName());
}

namespace {

// A missing time (0) orders after every present one, as every missing value does.
int CompareTimes(TDateTime a, TDateTime b) {
    if (a == 0.0 || b == 0.0) {
        // With a missing and b present this is 1 - 0 = 1, so a goes last; two missing times tie.
        return (a == 0.0) - (b == 0.0);
    }
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

int TAcqTimeSortColumn::Compare(TDataFile& left, TDataFile& right, int /*iCompound*/) const {
    return CompareTimes(DataFileAcqTime(left), DataFileAcqTime(right));
}

bool TAcqTimeSortColumn::SortKey(TDataFile& dataFile, int /*iCompound*/, TSortKey& key) const {
    key.Number = DataFileAcqTime(dataFile);
    return true;
}

int TAcqTimeSortColumn::CompareKeys(const TSortKey& left, const TSortKey& right) const {
    return CompareTimes(left.Number, right.Number);
}

TSortColumnLookup TAcqTimeSortColumn::Lookup() {
    static TAcqTimeSortColumn column;
    return [](TGridColumnType type) -> TSortColumn* {
        return type == TGridColumnType::gcAcqTime ? &column : nullptr;
    };
}

} // namespace sorvane
