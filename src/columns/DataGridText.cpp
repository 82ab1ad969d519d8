// SPDX-License-Identifier: MIT
#include "columns/DataGridText.h"

namespace sorvane {

std::vector<TGridCell> DataGridColumns(const TColumns& set) {
    std::vector<TGridCell> cells;
    for (const TColumn* column : set.DataFixedColumns) {
        cells.push_back({column, -2});
    }
    for (const TColumn* column : set.DataSampleColumns) {
        cells.push_back({column, -1});
    }
    const auto compounds = static_cast<int>(set.MainSet().CompoundNames.size());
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

} // namespace sorvane
