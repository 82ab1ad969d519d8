// SPDX-License-Identifier: MIT
#pragma once
// Date-times are counted as days since 1899-12-30 00:00, the fraction being the time of day
// (the serial that Excel and ChemStation's own tools use).  0 stands for "no date-time".
#include <cstdint>
#include <optional>
#include <string>

namespace sorvane {

using TDateTime = double;

struct DateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

namespace platform {

// nullopt when the parts do not form a valid date-time (month 13, 31 April, hour 24, ...).
std::optional<TDateTime> TryEncodeDateTime(const DateTimeParts& p);
DateTimeParts DecodeDateTime(TDateTime t);
bool IsValidDate(int year, int month, int day);

// Local wall-clock time now, and a Unix time (nanoseconds since 1970, UTC) as local date-time.
TDateTime NowLocal();
TDateTime UnixNanosToLocal(std::int64_t unixNanos);

// "yyyy-mm-ddThh:nn:ss" (with ".zzz" when the milliseconds are not 0); empty for 0.
std::string ToIso8601(TDateTime t);

} // namespace platform
} // namespace sorvane
