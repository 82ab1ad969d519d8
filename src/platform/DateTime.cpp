// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"

#include <cmath>
#include <cstdio>

namespace sorvane::platform {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Needs a month from 1 to 12, since it indexes the table with m - 1.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to the given date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day falls at the year's end, where it shifts no later month.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March = 0 (January is 10). The 153 formula gives the days before a month:
    // for May, (153 * 2 + 2) / 5 = 61, which is March's 31 plus April's 30.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years of 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388
    // + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1970-01-01
}

constexpr std::int64_t kEpoch1899 = -25569; // 1899-12-30 relative to 1970-01-01

} // namespace

bool IsValidDate(int year, int month, int day) {
    // The month is checked before DaysInMonth runs, which relies on it.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

std::optional<TDateTime> TryEncodeDateTime(const DateTimeParts& p) {
    // A second of 60 is refused too, so a caller with a leap second must clamp it first.
    if (!IsValidDate(p.year, p.month, p.day) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59 || p.millisecond < 0 ||
        p.millisecond > 999) {
        return std::nullopt;
    }
    // 1900-01-01 12:00 gives 2 days and the fraction 0.5, so 2.5; 1899-12-29 06:00 gives -1 and
    // 0.25, so -1.25.
    const double days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day) - kEpoch1899);
    const double frac =
        (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the serial has always done.
    return days >= 0 ? days + frac : days - frac;
}

DateTimeParts DecodeDateTime(TDateTime t) {
    DateTimeParts p;
    double whole = std::trunc(t);
    // The absolute value undoes the encoding before the epoch: -1.25 splits into day -1 and 0.25,
    // which is 06:00.
    double frac = std::fabs(t - whole);
    auto ms = static_cast<std::int64_t>(std::llround(frac * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += t >= 0 ? 1 : -1;
    }
    // Counts days from 0000-03-01, the start of era 0, and then runs DaysFromCivil backwards.
    // Serial 0 gives z = 693899, era 4, yoe 299 and doy 304, which is 1899-12-30.
    std::int64_t z = static_cast<std::int64_t>(whole) + kEpoch1899 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives whole years.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (p.month <= 2 ? 1 : 0));
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

std::string ToIso8601(TDateTime t) {
    // Midnight of 1899-12-30 is itself serial 0 and so also gives an empty string.
    if (t == 0) {
        return {};
    }
    const DateTimeParts p = DecodeDateTime(t);
    char buf[40];
    if (p.millisecond != 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month,
                      p.day, p.hour, p.minute, p.second, p.millisecond);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
    }
    return buf;
}

} // namespace sorvane::platform

#include <chrono>
#include <ctime>

namespace sorvane::platform {

TDateTime UnixNanosToLocal(std::int64_t unixNanos) {
    const std::time_t secs = static_cast<std::time_t>(unixNanos / 1000000000);
    // Digits below a millisecond are dropped, not rounded.
    const int ms = static_cast<int>((unixNanos % 1000000000) / 1000000);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &secs);
#else
    localtime_r(&secs, &tm);
#endif
    // tm counts years from 1900 and months from 0. A leap second is shown as 59, because
    // TryEncodeDateTime would refuse 60.
    DateTimeParts p{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         std::min(tm.tm_sec, 59), ms};
    return TryEncodeDateTime(p).value_or(0.0);
}

TDateTime NowLocal() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixNanosToLocal(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace sorvane::platform
