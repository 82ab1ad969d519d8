// SPDX-License-Identifier: MIT
// The texts that become date-times or numbers: the timestamp parser (db_timestamp, the MS data
// file's acquisition time), KOVATS.MAC's creation date, and the INI number parsers.  None may
// throw, and every date-time is a finite number.
#include "FuzzSupport.h"

#include "datafolder/IniDocument.h"
#include "datafolder/XFKovatsMac.h"
#include "formats/Timestamp.h"

#include <cmath>

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kBinaryHeapPerByte);
    const std::string_view text = fuzz::Text(data, size);
    fuzz::Expect(std::isfinite(ParseTimestamp(text, "")), "timestamp is finite");
    fuzz::Expect(std::isfinite(ParseCreationDate(text)), "creation date is finite");
    (void)DecimalValueOrZero(text);
    (void)ParseIniInteger(text);
    (void)ParseIniFloat(text, ',');
    (void)ParseIniFloat(text, '.');
    return 0;
}
