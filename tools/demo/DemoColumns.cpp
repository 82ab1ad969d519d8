// SPDX-License-Identifier: MIT
// The default column configuration of the demo set: the catalogue's defaults with an export
// selection suited to a laboratory information system.
#include "DemoWriters.h"

#include "columns/Columns.h"

namespace sorvane::demo {

void WriteDefaultColumns(const std::string& path) {
    TColumns columns;
    columns.Init();
    columns.OutputColumns.Clear();
    using G = TGridColumnType;
    for (G type : {G::gcDataFile, G::gcAcqTime, G::gcSampleName, G::gcSampleType, G::gcCompoundName,
                   G::gcRetentionTime, G::gcResponse, G::gcConcentration, G::gcFinalConcentration,
                   G::gcConcentrationUnits, G::gcQualified, G::gcReviewElseFinalConcentration}) {
        columns.OutputColumns.Add(type);
    }
    columns.SaveToFile(path);
}

} // namespace sorvane::demo
