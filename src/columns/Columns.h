// SPDX-License-Identifier: MIT
#pragma once
// A column set: the catalogue of every predefined column (AllColumns, owning) and five ordered
// selections taken from it, which together make a column configuration (stored in .col files).
// Several sets exist side by side (the main window's, the column editor's, one per export
// dialog), each with its own column objects; CompoundNames, the FinalR fallback, the review
// marks and the regional settings always come from the main window's set (MainSet()).
#include <functional>
#include <string>
#include <vector>

#include "columns/Column.h"
#include "model/GridColumnType.h"
#include "platform/Regional.h"

namespace sorvane {

class IniDocument;
class TColumns;
class TQcFlagList;
class TReviewList;

// An ordered list of columns; it never checks for duplicates.  An owning list deletes its
// columns when they are removed or the list goes.
class TColumnList {
  public:
    TColumnList(TColumns* columns, bool ownsObjects) : Columns(columns), owns_(ownsObjects) {}
    ~TColumnList() { Clear(); }
    TColumnList(const TColumnList&) = delete;
    TColumnList& operator=(const TColumnList&) = delete;

    TColumns* Columns; // the set this list belongs to; not owned

    // Position of the first column of that type, or -1.
    int Find(TGridColumnType type) const;
    // Appends the set's catalogue column of that type; nothing when the set has none.
    void Add(TGridColumnType type);
    void Add(TColumn* column);
    void Remove(const TColumn* column); // every occurrence
    void Move(int from, int to);
    void Clear();

    int Count() const { return static_cast<int>(items_.size()); }
    TColumn* operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    bool Contains(const TColumn* column) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<TColumn*> items_;
    bool owns_;
};

class TColumns {
  public:
    // The message shown when a named configuration file is missing ("Can not find column
    // configuration file\n\n" and the path).  Defaults to no message.
    using MessageFunc = std::function<void(const std::string&)>;

    TColumns(); // Create: empty lists; the catalogue stays empty until Init
    ~TColumns() = default;
    TColumns(const TColumns&) = delete;
    TColumns& operator=(const TColumns&) = delete;

    std::string FileName; // configuration file last loaded or saved; empty when none
    TColumnList AllColumns{this, true};
    TColumnList DataFixedColumns{this, false};
    TColumnList ChromFixedColumns{this, false};
    TColumnList DataSampleColumns{this, false};
    TColumnList CompoundColumns{this, false};
    TColumnList OutputColumns{this, false};
    // Names of the method's compounds; position = iCompound.  Filled by the data set of the
    // main window's set; read through MainSet().
    std::vector<std::string> CompoundNames;

    // Number formats in cells (decimal and time separators).
    platform::RegionalSettings Regional = platform::SystemRegionalSettings();
    // The review marks that colour review cells in workbooks; not owned, may be null.
    const TReviewList* ReviewList = nullptr;
    // The QC flags of the data set shown (the "QC flags" column counts them); not owned, may be
    // null (the column is then empty).  Read through MainSet().
    const TQcFlagList* QcFlags = nullptr;
    MessageFunc ShowMessage;

    // The main window's set: the source of CompoundNames, the FinalR fallback, the review
    // marks.  A set without a main set is its own main set.
    void SetMainSet(TColumns* main) { main_ = main; }
    const TColumns& MainSet() const { return main_ ? *main_ : *this; }

    // Rebuilds the catalogue (every old column object is freed) and the default selections.
    void Init();
    TColumn* Find(TGridColumnType type) const;
    bool Find(TGridColumnType type, TColumn*& column) const;
    // The first catalogue column with that name, ignoring ASCII case; null for none or "".
    TColumn* FindByName(const std::string& name) const;

    // Runs Init and applies the configuration file.  False (after ShowMessage) when a non-empty
    // name does not exist; the set then holds the defaults.  An unreadable file throws
    // platform::FileError.
    bool LoadFromFile(const std::string& fileName);
    // Runs Init and applies a configuration already read; FileName is left as it is.
    void LoadFromIni(const IniDocument& ini);
    // Writes the configuration into the file, keeping its other sections and keys, in one step.
    // Throws platform::FileError.
    void SaveToFile(const std::string& fileName);
    // Writes the configuration into `ini`, keeping its other sections and keys.  Throws IniError
    // when a caption or format holds a line break.
    void SaveToIni(IniDocument& ini) const;

    // The path of the default configuration: the settings folder's "Default.col".
    static std::string DefaultFileName();

  private:
    TColumns* main_ = nullptr;
};

} // namespace sorvane
