// SPDX-License-Identifier: MIT
// The quantitation database reader on arbitrary bytes, every layout.  A database that loads is
// stored in the 2009 layout, which must read back to the same entries.
#include "FuzzSupport.h"

#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"
#include "formats/QuantQdb.h"
#include "formats/ReadError.h"

#include <stdexcept>

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kBinaryHeapPerByte);
    TQuant_QDB_MemMap qdb("qdb.mth");
    try {
        qdb.LoadFromMemory(fuzz::Bytes(data, size));
    } catch (const ReadError&) {
        return 0;
    }
    BinaryWriter w;
    try {
        qdb.Serialize(w, 0);
    } catch (const std::length_error&) {
        return 0;
    }
    TQuant_QDB_MemMap again("stored.mth");
    again.LoadFromMemory(w.Bytes());
    fuzz::Expect(again.LoadedLayout == QuantLayout::L2009, "a stored database reads as 2009");
    fuzz::Expect(again.dbRec.size() == qdb.dbRec.size(), "entry count survives");
    return 0;
}
