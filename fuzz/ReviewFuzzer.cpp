// SPDX-License-Identifier: MIT
// Review.ini on arbitrary bytes, in memory (the file load only adds the file read): at most ten
// marks, each with text, and the colour lookup by text works for each.
#include "FuzzSupport.h"

#include "datafolder/IniDocument.h"
#include "model/Review.h"

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte);
    TReviewList list;
    list.LoadFromIni(IniDocument::FromBytes(fuzz::Text(data, size)));
    fuzz::Expect(list.Count() <= 10, "at most ten marks");
    for (const TReview& r : list.Items()) {
        fuzz::Expect(!r.Text.empty(), "a mark has text");
        (void)list.FindTextColor(r.Text, std::nullopt);
    }
    return 0;
}
