// SPDX-License-Identifier: MIT
#pragma once
// TDataFileList: an ordered list of references to data files with find, selection and sort
// operations.  The data set (TData), its load-failure list, the command runner's work list and
// the batch editor's lists are lists of this kind; the data-file cache (TDataCache) is one that
// owns its items.  A plain TDataFileList never owns the data files it refers to.
#include "model/GridColumnType.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class TDataFile;

// The value a column compares for one data file, taken once per data file for a whole sort: a
// number (numbers, date-times) or a text as the column compares it.
struct TSortKey {
    double Number = 0;
    std::u16string Text;
};

// A sort key: what the data set needs of a column to sort by it.  The column layer's TColumn
// implements it (its Compare is the column's comparison of two cell addresses), tests and the
// command line can supply their own.  The model never owns a sort column.
class TSortColumn {
  public:
    virtual ~TSortColumn() = default;
    // Order of the value of `left` against that of `right` for compound index `iCompound`
    // (−1 for a sample column, −2 for a fixed column; sample values ignore it): negative, zero
    // or positive.  Missing values order after present ones.  May throw; the sort passes the
    // exception on, leaving the list in some permutation of its items.
    virtual int Compare(TDataFile& left, TDataFile& right, int iCompound) const = 0;
    // Optional: a column whose Compare(a, b) always equals CompareKeys(key of a, key of b) fills
    // `key` for the file and returns true, and Sort then takes each file's value once instead of
    // twice per comparison (the order is the same).  The default returns false: Sort calls
    // Compare.  May throw like Compare (the sort then leaves the list unchanged).
    virtual bool SortKey(TDataFile& /*dataFile*/, int /*iCompound*/, TSortKey& /*key*/) const {
        return false;
    }
    virtual int CompareKeys(const TSortKey& /*left*/, const TSortKey& /*right*/) const { return 0; }
};

// Looks up the catalogue column of a kind in the column set the list sorts with; returns null
// when the catalogue has no such column.  The column layer installs it (TColumns::Find); an
// empty function means "no catalogue".
using TSortColumnLookup = std::function<TSortColumn*(TGridColumnType)>;

class TDataFileList {
  public:
    // Empty list, no sort column, sort compound −4.  `lookup` serves Sort(TGridColumnType).
    TDataFileList() = default;
    explicit TDataFileList(TSortColumnLookup lookup) : ColumnLookup(std::move(lookup)) {}
    virtual ~TDataFileList() = default;
    TDataFileList(const TDataFileList&) = default;
    TDataFileList& operator=(const TDataFileList&) = default;

    // The column of the last sort (not owned; compared by identity only), none at first.
    const TSortColumn* SortColumn = nullptr;
    // The compound index of the last sort: −4 after construction, −1 after a data-set refresh.
    int SortCompound = -4;
    // Catalogue lookup for Sort(TGridColumnType).
    TSortColumnLookup ColumnLookup;

    // --- the list itself (positions are 0-based; out-of-range positions are caller errors) ---
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TDataFile* operator[](std::size_t i) const { return items_[i]; }
    const std::vector<TDataFile*>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void Add(TDataFile* dataFile) { items_.push_back(dataFile); }
    void Delete(std::size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void Clear() { items_.clear(); }
    void Exchange(std::size_t i, std::size_t j);
    void Reverse();
    // Position of that very object, or −1.
    int IndexOf(const TDataFile* dataFile) const;

    // --- operations of the data set's lists ---
    // The first position whose data file's FileName equals `fileName` ignoring case; false (and
    // `index` −1) when there is none.
    bool Find(std::string_view fileName, int& index) const;
    // Whether a data file with the same FileName (ignoring case) is in the list.
    bool Contains(const TDataFile& dataFile) const;
    // Clears Selected on every data file of the list.
    void ClearDataSelection();
    // Clears every data file's compound-selection bits and sizes them to the number of compounds
    // of the method of the data set the file belongs to (0 when it belongs to none).
    void ClearCompoundSelection();
    // Sorts by the catalogue column of that kind with compound index −1; does nothing when
    // there is no lookup or the catalogue has no such column.
    void Sort(TGridColumnType columnType);
    // Sorts by `column` for compound `iCompound` with an exchange sort (not stable: ties end in
    // the order the exchanges leave them).  Does nothing when `column` is null or when
    // (`column`, `iCompound`) is the key of the last sort; otherwise remembers the key first.
    void Sort(const TSortColumn* column, int iCompound);

  protected:
    std::vector<TDataFile*> items_;
};

} // namespace sorvane
