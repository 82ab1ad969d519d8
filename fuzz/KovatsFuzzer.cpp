// SPDX-License-Identifier: MIT
// KOVATS.MAC on arbitrary text: the parse never fails (values that do not parse read as zeros)
// and the retention index of any time is a number or +infinity.
#include "FuzzSupport.h"

#include "datafolder/XFKovatsMac.h"

#include <cmath>

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte);
    static TLog log(nullptr, 16);
    TXFKovatsMac kovats("fuzz/KOVATS.MAC", log);
    kovats.Parse(fuzz::Text(data, size));
    fuzz::Expect(std::isfinite(kovats.Created()), "creation date is finite");
    for (int k = 0; k <= TXFKovatsMac::kMaxRct + 1; ++k) {
        const double rt = kovats.Rct(k);
        for (const double t : {rt, rt - 0.01, rt + 0.01}) {
            fuzz::Expect(!std::isnan(kovats.Index(t)) || std::isnan(t), "index is a number");
        }
    }
    (void)kovats.Index(-1.0);
    (void)kovats.Index(1e300);
    return 0;
}
