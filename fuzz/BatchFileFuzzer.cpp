// SPDX-License-Identifier: MIT
// Batch files on arbitrary bytes: reading never fails, and writing the lines back in the encoding
// they were read in gives the same lines (so "Add to batch", which rewrites the file, keeps every
// line it did not add).
#include "FuzzSupport.h"

#include "model/BatchFile.h"

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte);
    const TBatchFileContent content = ParseBatchBytes(fuzz::Text(data, size));
    const std::string rewritten = SerializeBatchLines(content.lines, content.encoding);
    const TBatchFileContent again = ParseBatchBytes(rewritten);
    fuzz::Expect(again.encoding == content.encoding, "encoding survives a rewrite");
    fuzz::Expect(again.lines == content.lines, "lines survive a rewrite");
    return 0;
}
