// SPDX-License-Identifier: MIT
#include "chemstation/ResultsPutBack.h"

#include <algorithm>

namespace sorvane {

namespace {

// Restores earlier results by position: copies taken before a run are cloned over the records of
// compounds that were neither chosen nor tied to a chosen internal standard. The copies must
// therefore be made before the results are overwritten. List entries are 1-based and positions
// 0-based, so position 4 matches entry 5; the bit vector is indexed directly, and positions past
// its end count as unchosen.
bool Chosen(std::size_t index, const std::vector<int>& compoundList,
            const std::vector<bool>& selectedCompounds) {
    if (compoundList.empty()) {
        return index < selectedCompounds.size() && selectedCompounds[index];
    }
    return std::find(compoundList.begin(), compoundList.end(), static_cast<int>(index) + 1) !=
           compoundList.end();
}

} // namespace

TResultRecordCopies CopyResultRecords(const TQuant_RsltFile_MemMap& results) {
    TResultRecordCopies copies;
    copies.reserve(results.mainResults.size());
    for (const auto& record : results.mainResults) {
        auto copy = std::make_unique<TQuant_RsltFile_Rec>();
        copy->Clone(*record);
        copies.push_back(std::move(copy));
    }
    return copies;
}

bool KeepsNewResult(const TQuant_RsltFile_Rec& record, std::size_t position,
                    const std::vector<int>& compoundList,
                    const std::vector<bool>& selectedCompounds) {
    if (Chosen(position, compoundList, selectedCompounds)) {
        return true;
    }
    const TQuant_CpndEntry* istd = record.dbEntry->istd;
    return istd != nullptr && Chosen(istd->sequentialRecordNumber, compoundList, selectedCompounds);
}

int PutBackUnchosenResults(TQuant_RsltFile_MemMap& results, const TResultRecordCopies& old,
                           const std::vector<int>& compoundList,
                           const std::vector<bool>& selectedCompounds) {
    int putBack = 0;
    for (std::size_t p = 0; p < results.mainResults.size(); ++p) {
        TQuant_RsltFile_Rec& record = *results.mainResults[p];
        // With 5 records and 3 old copies, positions 3 and 4 keep their new results.
        if (p >= old.size() || KeepsNewResult(record, p, compoundList, selectedCompounds)) {
            continue;
        }
        record.Clone(*old[p]);
        record.dbEntry.UnlinkIstd(); // relinked below from the old istdCpndLocation
        ++putBack;
    }
    // Linking waits until the loop is over, when each record has its final content.
    results.SetIstds();
    return putBack;
}

} // namespace sorvane
