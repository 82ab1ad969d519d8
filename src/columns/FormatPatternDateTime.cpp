// SPDX-License-Identifier: MIT
// The date-time half of the format-pattern engine.
#include "columns/FormatPattern.h"

#include <cctype>
#include <cmath>

namespace sorvane {

namespace {

// The serial range of the years 0001 to 9999.
constexpr double kFirstDateTime = -693593.0;
// The bound is exclusive so that the last day keeps its times: 2958465.5 is noon on 9999-12-31 and
// passes.
constexpr double kAfterLastDateTime = 2958466.0;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Pads but never cuts: 7 with two digits gives "07", 123 with one digit stays "123".
void AppendNumber(std::string& out, int value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

// Appends one token (a run of `count` equal letters); false when the token is not supported.
bool AppendToken(std::string& out, char letter, std::size_t count, const DateTimeParts& t,
                 bool& afterHour) {
    // The flag is saved and cleared first, so it serves just the next token: "hh:mm:mm" shows the
    // minutes and then the month.
    const bool wasAfterHour = afterHour;
    afterHour = false;
    const int digits = static_cast<int>(count);
    switch (letter) {
    case 'y':
        if (count != 2 && count != 4) {
            return false;
        }
        // Two digits keep the leading zero of the shortened year: 2005 % 100 is 5 and appears as
        // "05".
        AppendNumber(out, count == 2 ? t.year % 100 : t.year, digits);
        return true;
    case 'm':
        if (count > 2) {
            return false;
        }
        AppendNumber(out, wasAfterHour ? t.minute : t.month, digits);
        return true;
    case 'd':
    case 'h':
    case 'n':
    case 's':
        if (count > 2) {
            return false;
        }
        // Only an hour token sets the flag; after "hh:nn" an mm means the month again.
        afterHour = letter == 'h';
        AppendNumber(out,
                     letter == 'd'   ? t.day
                     : letter == 'h' ? t.hour
                     : letter == 'n' ? t.minute
                                     : t.second,
                     digits);
        return true;
    case 'z':
        if (count != 1 && count != 3) {
            return false;
        }
        // "zzz" writes 7 milliseconds as "007", "z" as "7".
        AppendNumber(out, t.millisecond, digits);
        return true;
    default:
        return false;
    }
}

} // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const platform::RegionalSettings& regional) {
    // The finite test must stay: a NaN fails both range comparisons and would otherwise reach the
    // decoder.
    if (!std::isfinite(value) || value < kFirstDateTime || value >= kAfterLastDateTime) {
        return std::string(kFormatError);
    }
    const DateTimeParts parts = platform::DecodeDateTime(value);
    std::string out;
    bool afterHour = false;
    // The loop header does not advance pos; each branch that continues must do so itself.
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char c = pattern[pos];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, pos + 1);
            // An unclosed quote runs to the end of the pattern. The search is for the same quote
            // character, so the other kind may stand inside the text.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += pattern.substr(pos + 1, end - pos - 1);
            pos = end == pattern.size() ? end : end + 1;
        } else if (IsAsciiLetter(c)) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t count = 0;
            // Case is ignored within a run, so "Mm" is one token of two letters.
            while (pos < pattern.size() &&
                   std::tolower(static_cast<unsigned char>(pattern[pos])) == letter) {
                ++pos;
                ++count;
            }
            if (!AppendToken(out, letter, count, parts, afterHour)) {
                return std::string(kFormatError);
            }
        } else if (c == '%') {
            return std::string(kFormatError); // a printf pattern does not fit a date-time
        } else {
            // Neither this branch nor quoted text touches afterHour, which is how the mm in
            // "hh:mm" still counts as minutes.
            out += c == ':' ? regional.timeSeparator : c == '/' ? regional.dateSeparator : c;
            ++pos;
        }
    }
    return out;
}

} // namespace sorvane
