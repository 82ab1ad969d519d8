// SPDX-License-Identifier: MIT
#include "columns/DataGridText.h"

#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/Review.h"

namespace sorvane {

// Lays out the data grid as text and picks the colour a cell's value calls for. DataGridColumns()
// settles the cell order once, and BuildDataGridText() walks that one list for group headers,
// captions and rows, so a position means the same column in all three. With 2 fixed columns, 3
// sample columns and 2 compounds of 4 columns there are 2 + 3 + 2 * 4 = 13 cells. ValueMarkColor()
// stands apart from the layout and needs only a column's type and a cell's address.
std::vector<TGridCell> DataGridColumns(const TColumns& set) {
    std::vector<TGridCell> cells;
    for (const TColumn* column : set.DataFixedColumns) {
        cells.push_back({column, -2});
    }
    for (const TColumn* column : set.DataSampleColumns) {
        cells.push_back({column, -1});
    }
    const auto compounds = static_cast<int>(set.MainSet().CompoundNames.size());
    // Compounds form the outer loop so that each band stays together: columns A and B with two
    // compounds give A0, B0, A1, B1.
    for (int k = 0; k < compounds; ++k) {
        for (const TColumn* column : set.CompoundColumns) {
            cells.push_back({column, k});
        }
    }
    return cells;
}

TDataGridText BuildDataGridText(const TColumns& set, const TDataFileList& files) {
    const std::vector<TGridCell> cells = DataGridColumns(set);
    const std::vector<std::string>& names = set.MainSet().CompoundNames;
    TDataGridText text;
    for (const TGridCell& cell : cells) {
        // Both negative indices share one header; the others were counted from the same
        // CompoundNames, so the lookup stays in range.
        text.HeaderGroups.push_back(cell.iCompound < 0
                                        ? std::string("Sample")
                                        : names[static_cast<std::size_t>(cell.iCompound)]);
        text.Captions.push_back(cell.Column->Caption);
    }
    for (TDataFile* file : files) {
        std::vector<std::string> row;
        row.reserve(cells.size());
        for (const TGridCell& cell : cells) {
            row.push_back(cell.Column->Formatted(TDataCompound{file, cell.iCompound}));
        }
        text.Rows.push_back(std::move(row));
    }
    return text;
}

namespace {

constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kOrange = RGB(255, 165, 0);
constexpr TColor kLime = RGB(0, 255, 0);

std::optional<TColor> ByQualifier(unsigned status, std::optional<TColor> def) {
    switch (status) {
    case 0:
        return kRed;
    case 1:
        return kOrange;
    case 2:
        return kLime;
    default:
        return def;
    }
}

} // namespace

std::optional<TColor> ValueMarkColor(const TColumn& column, const TDataCompound& dc,
                                     const TReviewList* marks, std::optional<TColor> def) {
    using enum TGridColumnType;
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    switch (column.GridColumnType) {
    case gcCalibrated: {
        const TData* data = dc.hasDataFile() ? dc.DataFile->Data : nullptr;
        // This rule concerns the whole data file and needs no compound. NeedsRequant() is asked
        // only once the data and the loaded results are known to exist.
        return (data && dc.Results() && data->NeedsRequant(*dc.DataFile)) ? kRed : def;
    }
    case gcQualifiedChemStation:
        return (rec && rec->rslt.modified == 0)
                   ? ByQualifier(rec->rslt.primaryHit.identifiedChemStation, def)
                   : def;
    case gcQualified:
        return (rec && rec->rslt.modified == 0) ? ByQualifier(rec->rslt.primaryHit.identified, def)
                                                : def;
    case gcManualIntegrated:
        // The opposite tests on modified keep this case and gcQualified apart: a record with
        // identified 1 turns orange in one of the two columns, not in both.
        return (rec && rec->rslt.modified > 0 && rec->rslt.primaryHit.qdel == 0)
                   ? ByQualifier(rec->rslt.primaryHit.identified, def)
                   : def;
    case gcDeleted:
        // Lime needs qdel to be exactly 1, while the case above needs 0, so another value colours
        // neither column.
        return (rec && rec->rslt.primaryHit.qdel == 1) ? std::optional<TColor>(kLime) : def;
    case gcReview:
    case gcReviewElseFinalConcentration:
        return (rec && marks) ? marks->FindTextColor(dc.GetReview(), def) : def;
    default:
        return def;
    }
}

} // namespace sorvane
