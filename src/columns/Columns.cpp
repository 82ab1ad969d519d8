// SPDX-License-Identifier: MIT
#include "columns/Columns.h"

#include <algorithm>

#include "columns/ColumnCatalogue.h"
#include "platform/Folders.h"

namespace sorvane {

// Implements the ordered column list and the set that combines one owning catalogue list with
// selections that merely point into it. Lookups by type or name end in this linear search of the
// catalogue, and the first match wins. Init has to run before they can find anything, and running
// it again invalidates every column pointer taken earlier.
int TColumnList::Find(TGridColumnType type) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->GridColumnType == type) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TColumnList::Add(TGridColumnType type) {
    if (Columns == nullptr) {
        return;
    }
    if (TColumn* column = Columns->Find(type)) {
        items_.push_back(column);
    }
}

// An owning list takes over the pointer and deletes it later; any other list only refers to it, so
// the column must outlive its entry.
void TColumnList::Add(TColumn* column) {
    items_.push_back(column);
}

void TColumnList::Remove(const TColumn* column) {
    const auto last = std::remove(items_.begin(), items_.end(), column);
    if (owns_) {
        for (auto it = last; it != items_.end(); ++it) {
            delete *it;
        }
    }
    items_.erase(last, items_.end());
}

// The target is the index the column has afterwards, since it is taken out before being inserted.
// Moving 0 to 2 in A, B, C, D gives B, C, A, D. An index out of range leaves the list unchanged.
void TColumnList::Move(int from, int to) {
    const auto size = static_cast<int>(items_.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to) {
        return;
    }
    TColumn* column = items_[static_cast<std::size_t>(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, column);
}

void TColumnList::Clear() {
    if (owns_) {
        for (TColumn* column : items_) {
            delete column;
        }
    }
    items_.clear();
}

bool TColumnList::Contains(const TColumn* column) const {
    return std::find(items_.begin(), items_.end(), column) != items_.end();
}

TColumns::TColumns() = default;

void TColumns::Init() {
    // The selections go first because they point at columns that clearing AllColumns deletes.
    DataFixedColumns.Clear();
    ChromFixedColumns.Clear();
    DataSampleColumns.Clear();
    CompoundColumns.Clear();
    OutputColumns.Clear();
    AllColumns.Clear();
    // The catalogue must exist before the defaults are chosen, as adding a column by type does
    // nothing when the set has no such column.
    BuildCatalogue(*this);
    AddDefaultSelections(*this);
}

TColumn* TColumns::Find(TGridColumnType type) const {
    const int i = AllColumns.Find(type);
    return i < 0 ? nullptr : AllColumns[i];
}

bool TColumns::Find(TGridColumnType type, TColumn*& column) const {
    column = Find(type);
    return column != nullptr;
}

TColumn* TColumns::FindByName(const std::string& name) const {
    const std::optional<TGridColumnType> type = GridColumnTypeFromName(name);
    return type ? Find(*type) : nullptr;
}

std::string TColumns::DefaultFileName() {
    return platform::SettingsFolder() + "Default.col";
}

} // namespace sorvane
