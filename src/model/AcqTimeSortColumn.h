// SPDX-License-Identifier: MIT
#pragma once
// The acquisition-time order for users that sort a data set without a column set (the command
// line before it builds one, tests): the same order as the catalogue's gcAcqTime column — the
// sign of the difference of the two DATA.MS acquisition times, a data file whose DATA.MS is not
// loaded (time 0, the missing date-time) after all others.
#include "model/DataFileList.h"
#include "platform/DateTime.h"

namespace sorvane {

// Acquisition time of the data file's DATA.MS, 0 when it is not loaded.
TDateTime DataFileAcqTime(const TDataFile& dataFile);

class TAcqTimeSortColumn : public TSortColumn {
  public:
    int Compare(TDataFile& left, TDataFile& right, int iCompound) const override;
    // Key: the acquisition time as Number.
    bool SortKey(TDataFile& dataFile, int iCompound, TSortKey& key) const override;
    int CompareKeys(const TSortKey& left, const TSortKey& right) const override;
    // A lookup that knows only gcAcqTime (backed by one shared instance).
    static TSortColumnLookup Lookup();
};

} // namespace sorvane
