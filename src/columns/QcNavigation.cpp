// SPDX-License-Identifier: MIT
#include "columns/QcNavigation.h"

#include <algorithm>

#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "model/DataFileList.h"

namespace sorvane {

// Finds the grid cells that carry QC flags and moves between them. QcFlaggedCells lists them in
// reading order for the rows shown, leaving out files not among them; NextQcCell depends on that
// order to stop at the first match in either direction. QcFlagBandColumn then picks the column
// within the compound's band.
std::vector<TQcCell> QcFlaggedCells(const TQcFlagList& flags, const TDataFileList& rows) {
    std::vector<TQcCell> cells;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<int> compounds;
        for (const TQcFlagList::Entry& e : flags.Flags) {
            if (e.DataFile == rows[r]) {
                compounds.push_back(e.Flag.compound);
            }
        }
        // Equal indices must be adjacent for unique to drop them: a row flagged at 3, 3 and 7
        // gives two cells.
        std::sort(compounds.begin(), compounds.end());
        compounds.erase(std::unique(compounds.begin(), compounds.end()), compounds.end());
        for (int k : compounds) {
            cells.push_back({static_cast<int>(r), k});
        }
    }
    return cells;
}

std::optional<TQcCell> NextQcCell(const std::vector<TQcCell>& cells, int row, int compound,
                                  bool forward) {
    // Compares the row first and the compound only within the same row.
    const auto before = [](const TQcCell& a, int r, int k) {
        return a.row < r || (a.row == r && a.compound < k);
    };
    if (forward) {
        for (const TQcCell& c : cells) {
            // The current position itself is passed over: with cells (0, 2), (0, 5) and (2, 1),
            // going forward from (0, 2) gives (0, 5).
            if (!before(c, row, compound) && !(c.row == row && c.compound == compound)) {
                return c;
            }
        }
    } else {
        // Walking from the end, the first cell before the position is the nearest one: from (2,
        // -1) this gives (0, 5) in the same list.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            if (before(*it, row, compound)) {
                return *it;
            }
        }
    }
    return std::nullopt;
}

int QcFlagBandColumn(const TColumnList& compoundColumns, TQcRule rule) {
    using enum TGridColumnType;
    // Columns that suit the rule, in order of preference; the order matters more than where they
    // stand in the band.
    std::vector<TGridColumnType> wanted;
    switch (rule) {
    case TQcRule::IstdResponse:
        wanted = {gcResponse, gcIstdResponse};
        break;
    case TQcRule::IstdRetention:
        wanted = {gcRetentionTime, gcCorrExpRetentionTime};
        break;
    case TQcRule::ContinuingCalibration:
        wanted = {gcPercentDeltaConcentration, gcConcentration, gcFinalConcentration,
                  gcReviewElseFinalConcentration};
        break;
    case TQcRule::InitialCalibration:
        wanted = {gcPercStdDevRelativeResponse, gcAverageRelativeResponse};
        break;
    case TQcRule::Blank:
        wanted = {gcConcentration, gcFinalConcentration, gcReviewElseFinalConcentration};
        break;
    case TQcRule::SurrogateRecovery:
        wanted = {gcSurrogateRecovery, gcConcentration, gcFinalConcentration,
                  gcReviewElseFinalConcentration};
        break;
    case TQcRule::Qualifier:
        wanted = {gcQualified, gcQValue};
        break;
    }
    for (TGridColumnType type : wanted) {
        const int i = compoundColumns.Find(type);
        if (i >= 0) {
            return i;
        }
    }
    // None of the wanted columns is in the band, so its first column carries the flag.
    return 0;
}

} // namespace sorvane
