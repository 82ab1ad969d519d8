// SPDX-License-Identifier: MIT
// The results file reader on arbitrary bytes: Load finds the layout (Pre-D.00.00, D.00.00, 2002
// or 2009) from the bytes.  An image that loads is saved in the 2009 layout, which must load
// again to the same record counts and save to the same bytes.
#include "FuzzSupport.h"

#include "formats/QuantRsltFile.h"
#include "formats/ReadError.h"

#include <stdexcept>

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kBinaryHeapPerByte);
    TQuant_RsltFile_MemMap image("fuzz.res");
    try {
        image.LoadFromMemory(fuzz::Bytes(data, size));
    } catch (const ReadError&) {
        return 0;
    }
    std::vector<std::uint8_t> saved;
    try {
        saved = image.SaveToMemory();
    } catch (const std::length_error&) {
        return 0; // a text too long for the 2009 layout: refused, as documented
    }
    TQuant_RsltFile_MemMap again("saved.res");
    again.LoadFromMemory(saved); // what Sorvane saved it must read: no ReadError allowed
    fuzz::Expect(again.LoadedLayout == QuantLayout::L2009, "a saved file reads as 2009");
    fuzz::Expect(again.mainResults.size() == image.mainResults.size(), "record count survives");
    fuzz::Expect(again.alternateHits.size() == image.alternateHits.size(), "hit count survives");
    fuzz::Expect(again.SaveToMemory() == saved, "save, load, save gives the same bytes");
    return 0;
}
