// SPDX-License-Identifier: MIT
#include "formats/Timestamp.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <charconv>
#include <vector>

namespace sorvane {
namespace {

// Three letters per month in calendar order, because MonthOf derives the number from the match
// position.
constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// The words are views into `s`, so the caller's text must outlive them and stay unchanged.
std::vector<std::string_view> SplitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t end = std::min(s.find(' ', i), s.size());
        words.push_back(s.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Month number of a month name, 0 when the upper-cased word is not found in the name text.
// The lookup is a substring search, so "EBM" matches too, as the format has always done.
int MonthOf(std::string_view word) {
    // An empty search text would be found at position 0 and count as January.
    if (word.empty()) {
        return 0;
    }
    const std::size_t p = kMonths.find(platform::AsciiUpper(word));
    // "AUG" is found at 21, and 21 / 3 + 1 = 8. A name written in full, such as "JANUARY", is not
    // found and gives 0.
    return p == std::string_view::npos ? 0 : static_cast<int>(p / 3 + 1);
}

} // namespace

int DecimalValueOrZero(std::string_view word) {
    std::size_t start = 0;
    if (!word.empty() && word[0] == '+') {
        start = 1; // from_chars accepts '-' but not '+'
        if (word.size() > 1 && word[1] == '-') {
            return 0;
        }
    }
    int value = 0;
    const char* first = word.data() + start;
    const char* last = word.data() + word.size();
    if (first == last) {
        return 0;
    }
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole word must be a number that fits an int: "5th" or an overflowing value gives 0.
    return ec == std::errc() && ptr == last ? value : 0;
}

TDateTime ParseTimestamp(std::string_view text, const std::string& fallbackFile) {
    const std::string_view trimmed = platform::Trim(text);
    const std::size_t firstDot = trimmed.find('.');
    // A dot after one or two characters, as in "5.3.2010", suggests day before month.
    bool dayFirst = firstDot == 1 || firstDot == 2;

    std::string s(trimmed);
    for (char& c : s) {
        if (c == '/' || c == '-' || c == '.' || c == ',' || c == ':') {
            c = ' ';
        }
    }
    for (std::size_t p; (p = s.find("  ")) != std::string::npos;) {
        s.erase(p, 1);
    }
    const std::vector<std::string_view> words = SplitWords(s);
    auto word = [&](std::size_t k) {
        // Counts from 1; a missing word is empty, so its value reads as 0.
        return k <= words.size() ? words[k - 1] : std::string_view();
    };
    auto value = [&](std::size_t k) { return DecimalValueOrZero(word(k)); };

    DateTimeParts p;
    // Text such as "Mon Jan 05 10:20:30 2009" has its year in seventh place and needs no guess
    // about day and month.
    if (value(7) > 1990) {
        p = {value(7), MonthOf(word(2)), value(3), value(4), value(5), value(6), 0};
    } else {
        int a = value(1);
        if (a > 12) {
            dayFirst = true;
        }
        int m = MonthOf(word(2));
        if (m != 0) {
            dayFirst = true;
        } else {
            m = value(2);
        }
        // Checked last, so it overrides the earlier hints: in "3/25/2009" the 25 cannot be a
        // month.
        if (m > 12) {
            dayFirst = false;
        }
        if (!dayFirst) {
            // From here `a` is the day and `m` the month.
            std::swap(a, m);
        }
        int year = value(3);
        // Two-digit years 81 to 99 become 1981 to 1999, and 0 to 80 become 2000 to 2080.
        if (year > 80 && year < 100) {
            year += 1900;
        }
        if (year < 100) {
            year += 2000;
        }
        int hour = value(4);
        const std::string upper = platform::AsciiUpper(s);
        // 12 AM becomes hour 0, 12 PM stays 12 and 3 PM becomes 15.
        if (upper.find("AM") != std::string::npos && hour == 12) {
            hour = 0;
        }
        if (upper.find("PM") != std::string::npos && hour < 12) {
            hour += 12;
        }
        p = {year, m, a, hour, value(5), value(6), 0};
    }
    if (const auto t = platform::TryEncodeDateTime(p)) {
        return *t;
    }
    // Reached when the parts form no valid date; without a fallback file the result is 0.
    return fallbackFile.empty() ? 0.0 : platform::LastWriteTimeLocal(fallbackFile);
}

} // namespace sorvane
