// SPDX-License-Identifier: MIT
#include "columns/QcDataSet.h"

#include <algorithm>

#include "columns/Column.h"
#include "columns/ColumnValues.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataFile.h"

namespace sorvane {

namespace {

// Gathers the values the QC checks need from the loaded data files and ties the resulting flags
// back to those files. CheckDataSetQc drives it: QcRunsOf builds one run per file through
// CompoundOf, CheckQc judges them, and each flag's run index leads back to its file. IndexFlags
// must then run before CountFor and FlagsAt can find anything. The last two functions join the
// flags of one cell into text.
double Value(double v) {
    return v == kMissingDbl ? kQcMissing : v;
}

// A compound without a results record keeps its defaults, with present false, so the checks skip
// it while it still holds its place in the list.
TQcCompound CompoundOf(const TDataCompound& dc) {
    TQcCompound c;
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (rec == nullptr) {
        return c;
    }
    c.present = true;
    c.name = rec->dbEntry->compound_name;
    c.typeText = rec->dbEntry->aux.cpndType;
    // Only links from 1 to 999 mark an internal standard; 0 and 1000 do not.
    c.isIstd = rec->dbEntry->istd_peak_ >= 1 && rec->dbEntry->istd_peak_ <= 999;
    c.response = values::Response(dc);
    c.rtMin = values::RetentionTime(dc);
    c.amount = values::Concentration(dc);
    // The getter's missing marker becomes infinity, which the checks recognise; left as it is, it
    // would be taken for a real amount.
    c.expected = Value(values::ExpectedConcentration(dc));
    c.spike = rec->dbEntry->aux.auxRep[0];
    c.rsd = Value(values::PercStdDevRelativeResponse(dc));
    const std::int32_t q = values::Qualified(dc);
    c.q = q == kMissingInt ? -1 : q;
    return c;
}

} // namespace

void TQcFlagList::IndexFlags() {
    byFile_.clear();
    for (std::size_t i = 0; i < Flags.size(); ++i) {
        // The first entry of a file opens the range [i, i + 1) and later ones move its end.
        // Entries A, A, B give A [0, 2) and B [2, 3). A file's entries must be adjacent, or its
        // range would take in those of others.
        const auto [it, added] = byFile_.try_emplace(Flags[i].DataFile, i, i + 1);
        if (!added) {
            it->second.second = i + 1;
        }
    }
}

int TQcFlagList::CountFor(const TDataFile* dataFile) const {
    const auto it = byFile_.find(dataFile);
    return it == byFile_.end() ? 0 : static_cast<int>(it->second.second - it->second.first);
}

// The pointers returned lead into Flags and hold only while that vector is unchanged.
std::vector<const TQcFlagList::Entry*> TQcFlagList::FlagsAt(const TDataFile* dataFile,
                                                            int iCompound) const {
    std::vector<const Entry*> found;
    const auto it = byFile_.find(dataFile);
    if (it == byFile_.end()) {
        return found;
    }
    // A data file's entries are by compound, then rule.
    const auto first = Flags.begin() + static_cast<std::ptrdiff_t>(it->second.first);
    const auto last = Flags.begin() + static_cast<std::ptrdiff_t>(it->second.second);
    // Binary search for the first entry not below the compound: with compounds 1, 4, 4, 9 and 4
    // asked for, the loop below collects the second and third and stops at 9.
    const auto from = std::lower_bound(first, last, iCompound, [](const Entry& e, int k) {
        return e.Flag.compound < k;
    });
    for (auto e = from; e != last && e->Flag.compound == iCompound; ++e) {
        found.push_back(&*e);
    }
    return found;
}

std::vector<TQcRun> QcRunsOf(const TData& data) {
    std::vector<TQcRun> runs;
    runs.reserve(data.size());
    for (TDataFile* file : data) {
        // The index -1 names no compound while the values of the file itself are read; the loop
        // below then points the same object at each compound in turn.
        TDataCompound dc{file, -1};
        TQcRun run;
        run.name = values::DataFileName(dc);
        run.type = QcRunTypeOf(values::SampleType(dc));
        run.acqTime = values::AcqTime(dc);
        const TQuant_RsltFile_MemMap* results = dc.Results();
        // The larger count covers both the method's compounds and the file's records, whichever
        // list is longer.
        const std::size_t n =
            std::max(data.Compound.size(), results ? results->mainResults.size() : 0);
        for (std::size_t k = 0; k < n; ++k) {
            dc.iCompound = static_cast<std::int32_t>(k);
            run.compounds.push_back(CompoundOf(dc));
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

TQcFlagList CheckDataSetQc(const TData& data, const TQcRules& rules) {
    const std::vector<TQcRun> runs = QcRunsOf(data);
    TQcResult result = CheckQc(runs, rules);
    TQcFlagList list;
    list.Notes = std::move(result.notes);
    for (TQcFlag& flag : result.flags) {
        // QcRunsOf makes one run per file in the set's order, so the same index serves both runs
        // and data.
        const TQcRun& run = runs[static_cast<std::size_t>(flag.run)];
        TQcFlagList::Entry e;
        e.DataFile = data[static_cast<std::size_t>(flag.run)];
        e.DataFileName = run.name;
        e.CompoundName = run.compounds[static_cast<std::size_t>(flag.compound)].name;
        e.Flag = std::move(flag);
        list.Flags.push_back(std::move(e));
    }
    // Comes last, as it needs the complete list; CheckQc's sorting by run has already put each
    // file's flags side by side.
    list.IndexFlags();
    return list;
}

std::string QcFlagsText(const TQcFlagList* flags, const TDataFile* dataFile, int iCompound) {
    std::string text;
    if (flags == nullptr) {
        return text;
    }
    for (const TQcFlagList::Entry* e : flags->FlagsAt(dataFile, iCompound)) {
        text += (text.empty() ? "" : "; ") + QcFlagText(e->Flag);
    }
    return text;
}

std::string QcHintText(const std::vector<const TQcFlagList::Entry*>& flags) {
    std::string text;
    for (const TQcFlagList::Entry* e : flags) {
        text += (text.empty() ? "" : "\n") + QcFlagText(e->Flag);
    }
    return text;
}

} // namespace sorvane
