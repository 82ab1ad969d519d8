// SPDX-License-Identifier: MIT
#include "model/DataFileList.h"

#include "model/Data.h"
#include "model/DataFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace sorvane {

void TDataFileList::Exchange(std::size_t i, std::size_t j) {
    std::swap(items_[i], items_[j]);
}

void TDataFileList::Reverse() {
    std::reverse(items_.begin(), items_.end());
}

int TDataFileList::IndexOf(const TDataFile* dataFile) const {
    const auto it = std::find(items_.begin(), items_.end(), dataFile);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool TDataFileList::Find(std::string_view fileName, int& index) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (platform::SameTextIgnoreCase(items_[i]->FileName, fileName)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    index = -1;
    return false;
}

bool TDataFileList::Contains(const TDataFile& dataFile) const {
    int index = -1;
    return Find(dataFile.FileName, index);
}

void TDataFileList::ClearDataSelection() {
    for (TDataFile* f : items_) {
        f->Selected = false;
    }
}

void TDataFileList::ClearCompoundSelection() {
    for (TDataFile* f : items_) {
        const std::size_t n = f->Data != nullptr ? f->Data->Compound.size() : 0;
        f->SelectedCompounds.assign(n, false);
    }
}

void TDataFileList::Sort(TGridColumnType columnType) {
    if (ColumnLookup) {
        Sort(ColumnLookup(columnType), -1);
    }
}

void TDataFileList::Sort(const TSortColumn* column, int iCompound) {
    if (column == nullptr || (column == SortColumn && iCompound == SortCompound)) {
        return;
    }
    SortColumn = column;
    SortCompound = iCompound;
    // A plain exchange sort on purpose: rows with equal keys end in the order these exchanges
    // leave them, and the grids have always shown that order.
    const std::size_t n = items_.size();
    // Values taken once per file: a value such as an acquisition time parsed from its text
    // would otherwise be taken again for each of the n * (n - 1) / 2 comparisons.  The keys move
    // with their files, so the exchanges are the same as with Compare.
    std::vector<TSortKey> keys(n);
    bool keyed = n > 0;
    for (std::size_t i = 0; keyed && i < n; ++i) {
        keyed = column->SortKey(*items_[i], iCompound, keys[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const int order = keyed ? column->CompareKeys(keys[i], keys[j])
                                    : column->Compare(*items_[i], *items_[j], iCompound);
            if (order > 0) {
                std::swap(items_[i], items_[j]);
                if (keyed) {
                    std::swap(keys[i], keys[j]);
                }
            }
        }
    }
}

} // namespace sorvane
