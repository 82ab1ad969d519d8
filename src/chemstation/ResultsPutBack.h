// SPDX-License-Identifier: MIT
#pragma once
// The put-back of the integrate-selected-compounds command: Data Analysis integrates and
// quantitates every compound of a data file, so afterwards the compounds that were not chosen get
// the result records they had before the run.  A compound keeps its new result when it was chosen,
// or when it is quantitated against a chosen internal standard.
#include "formats/QuantRsltFile.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace sorvane {

// Deep copies of a results file's records (entry and results), in compound order.
using TResultRecordCopies = std::vector<std::unique_ptr<TQuant_RsltFile_Rec>>;

TResultRecordCopies CopyResultRecords(const TQuant_RsltFile_MemMap& results);

// Whether record `position` (0-based compound index) keeps its new result.  `compoundList`
// holds 1-based compound numbers; when it is empty, `selectedCompounds` (bit i = compound index
// i) decides instead.  The internal standard is the record's `dbEntry->istd` link (SetIstds); its
// `sequentialRecordNumber` is the internal standard's compound index.
bool KeepsNewResult(const TQuant_RsltFile_Rec& record, std::size_t position,
                    const std::vector<int>& compoundList,
                    const std::vector<bool>& selectedCompounds);

// Overwrites every record of `results` that does not keep its new result with a copy of the
// record at the same position of `old` (positions `old` does not have keep the new result), then
// rebuilds the internal-standard links.  Returns the number of records put back.  Throws
// ReadError when a record then names an internal standard past the last record; the records are
// then put back but not linked, and must not be saved.
int PutBackUnchosenResults(TQuant_RsltFile_MemMap& results, const TResultRecordCopies& old,
                           const std::vector<int>& compoundList,
                           const std::vector<bool>& selectedCompounds);

} // namespace sorvane
