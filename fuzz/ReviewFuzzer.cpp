// SPDX-License-Identifier: MIT
// Review.ini on arbitrary bytes (written to a scratch file, since the list loads from a path):
// at most ten marks, each with text, and the colour lookup by text works for each.
#include "FuzzSupport.h"

#include "model/Review.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <unistd.h>

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        static std::string p = "/tmp/sorvane-fuzz-review-" + std::to_string(::getpid()) + ".ini";
        std::atexit([] { ::unlink(p.c_str()); });
        return p;
    }();
    platform::WriteFileAtomically(path, fuzz::Text(data, size));
    TReviewList list;
    list.LoadFromFile(path);
    fuzz::Expect(list.Count() <= 10, "at most ten marks");
    for (const TReview& r : list.Items()) {
        fuzz::Expect(!r.Text.empty(), "a mark has text");
        (void)list.FindTextColor(r.Text, std::nullopt);
    }
    return 0;
}
