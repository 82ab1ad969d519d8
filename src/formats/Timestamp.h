// SPDX-License-Identifier: MIT
#pragma once
// The timestamp parser shared by the quantitation environment (`db_timestamp` -> `calibrated`)
// and the MS data file reader (acquisition time).  It understands the texts ChemStation writes:
// the asctime form ("Thu Mar 05 14:22:31 2009") and day/month/year or month/day/year dates with
// "/", "-", "." or "," separators, an optional time, two-digit years and AM/PM.
#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace sorvane {

// Returns the local date-time the text names.  When the text does not form a valid date-time the
// result is the last-write time of `fallbackFile`, or 0 (no date-time) when that file cannot be
// read or the name is empty.  Never throws for any text.
TDateTime ParseTimestamp(std::string_view text, const std::string& fallbackFile);

// Decimal value of a word as the timestamp parser and the level identifiers read it: an optional
// sign and digits only; anything else (or a value outside 32 bits) gives 0.
int DecimalValueOrZero(std::string_view word);

} // namespace sorvane
