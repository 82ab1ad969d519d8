// SPDX-License-Identifier: MIT
#pragma once
// The QC flags of a loaded data set: the checks of QcCheck.h run over the values the column
// getters read from every data file (run type and level from PRE_POST.INI, the results records,
// their internal-standard links and response factors), each flag tied to its data file and
// compound.  The list refers to the data files without owning them: it is valid until the data
// set's next refresh, after which the owner checks again.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "columns/QcCheck.h"
#include "columns/QcRules.h"

namespace sorvane {

class TData;
class TDataFile;

class TQcFlagList {
  public:
    struct Entry {
        TDataFile* DataFile = nullptr; // not owned
        std::string DataFileName;      // "009_CCV1" (the folder's name without ".D")
        std::string CompoundName;
        TQcFlag Flag; // Flag.run is the data file's position in the set when checked
    };
    // By data-set position, then compound index, then rule.
    std::vector<Entry> Flags;
    // Rules that could not be evaluated, each once.
    std::vector<std::string> Notes;

    // The number of flags of a data file (0 for one without flags or not in the list).
    int CountFor(const TDataFile* dataFile) const;
    // The flags of one compound of a data file, in rule order.
    std::vector<const Entry*> FlagsAt(const TDataFile* dataFile, int iCompound) const;
    bool empty() const { return Flags.empty(); }
    // Indexes Flags by data file, for the two lookups above (asked for by every painted cell):
    // called once the flags are in, in their order.
    void IndexFlags();

  private:
    // Each data file's run of entries in Flags: [first, last).
    std::unordered_map<const TDataFile*, std::pair<std::size_t, std::size_t>> byFile_;
};

// What the checks need of every data file of `data`, in the set's order.
std::vector<TQcRun> QcRunsOf(const TData& data);
// Runs the checks over the data set.
TQcFlagList CheckDataSetQc(const TData& data, const TQcRules& rules);

// The texts of the flags of one compound of a data file joined by "; " (the exports' "QC flags"
// field); empty without flags or without a list.
std::string QcFlagsText(const TQcFlagList* flags, const TDataFile* dataFile, int iCompound);

// The caption of the exports' field of flag texts.
inline constexpr const char* kQcFlagsCaption = "QC flags";

// The hint of a cell: one QcFlagText line per flag, joined by line feeds; empty for none.
std::string QcHintText(const std::vector<const TQcFlagList::Entry*>& flags);

} // namespace sorvane
