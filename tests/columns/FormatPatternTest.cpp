// SPDX-License-Identifier: MIT
#include "columns/FormatPattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace sorvane {
namespace {

// Runs the pattern formatters over tables of pattern, value and expected text. FormatInt,
// FormatReal and FormatText accept a limited printf syntax and FormatDateTime its own date tokens;
// the patterns and values they cannot handle come back as kFormatError, not as an exception.
// Numbers and dates take the regional settings as an argument, so kPoint and kComma can be set
// against each other for the same value.
const platform::RegionalSettings kPoint{};
// The points are the separators for dates and times: d/m/yy gives 2.1.03 and hh:nn gives 14.30.
const platform::RegionalSettings kComma{',', '.', '.'};
const std::string kError(kFormatError);

struct IntCase {
    const char* pattern;
    std::int32_t value;
    std::string expected;
};

// The width counts the sign, so -42 in %05d is -0042. Zero padding yields to left alignment and to
// a precision, hence 007 after blanks for %08.3d, and a precision of 0 prints nothing for 0.
// Unsigned and hexadecimal forms read the value as 32 bits.
TEST(FormatInt, PrintfConventions) {
    const IntCase cases[] = {
        {"%d", 42, "42"},
        {"%d", -7, "-7"},
        {"%d", INT_MIN, "-2147483648"},
        {"%i", 3, "3"},
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"},
        {"%-05d|", 42, "42   |"},
        {"%+d", 5, "+5"},
        {"% d", 5, " 5"},
        {"%.3d", 7, "007"},
        {"%08.3d", 7, "     007"},
        {"%.0d", 0, ""},
        {"%u", -1, "4294967295"},
        {"%x", 255, "ff"},
        {"%X", -1, "FFFFFFFF"},
        {"%100d", 1, std::string(99, ' ') + "1"},
        {"No. %d of 9", 3, "No. 3 of 9"},
        {"100%% %d", 1, "100% 1"},
        {"text", 5, "text"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatInt(c.pattern, c.value, kPoint), c.expected) << c.pattern;
    }
    // No fixed buffer cuts a long pattern (the fuzz target's printf reference once had one).
    const std::string text(2000, 'x');
    EXPECT_EQ(FormatInt(text + "%d" + text, 7, kPoint), text + "7" + text);
}

struct RealCase {
    const char* pattern;
    double value;
    const platform::RegionalSettings& regional;
    std::string expected;
};

// 1234.5 and 2.25 are exact in binary, so these ties go to the even digit: 1234 and 2.2. Infinity
// is padded with blanks even under the zero flag; leaving out missing values is the column's job,
// not the formatter's.
TEST(FormatReal, PrintfConventionsWithTheRegionalDecimalSeparator) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        {"%.3f", 1.23456, kPoint, "1.235"},
        {"%.3f", 1.23456, kComma, "1,235"},
        {"%.0f", 1234.5, kPoint, "1234"},
        {"%.4f", -0.00001, kPoint, "-0.0000"},
        {"%f", 1.0, kPoint, "1.000000"},
        {"%8.2f", 3.14159, kPoint, "    3.14"},
        {"%-8.2f|", 3.14159, kPoint, "3.14    |"},
        {"%08.2f", -3.14159, kComma, "-0003,14"},
        {"%+.1f", 2.0, kPoint, "+2.0"},
        {"% .1f", 2.0, kPoint, " 2.0"},
        {"%e", 12345.678, kComma, "1,234568e+04"},
        {"%.2E", 12345.678, kPoint, "1.23E+04"},
        {"%g", 0.0001, kPoint, "0.0001"},
        {"%G", 1e-10, kPoint, "1E-10"},
        {"Conc: %.1f ppm", 2.25, kPoint, "Conc: 2.2 ppm"},
        {"%05.1f", inf, kPoint, "  inf"},
        {"%F", -inf, kPoint, "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReal(c.pattern, c.value, c.regional), c.expected) << c.pattern;
    }
    // 1e300 has 301 digits before the point, then come the point itself and 100 decimals.
    EXPECT_EQ(FormatReal("%.100f", 1e300, kPoint).size(), 301u + 1u + 100u);
}

struct TextCase {
    const char* pattern;
    const char* text;
    std::string expected;
};

// Each umlaut takes two bytes in UTF-8, so counting bytes would cut %.2s after one of them. The
// text is inserted without being read as a pattern itself.
TEST(FormatText, WidthAndPrecisionCountCharacters) {
    const TextCase cases[] = {
        {"%s", "abc", "abc"},
        {"%s", "", ""},
        {"[%s]", "", "[]"},
        {"%5s", "ab", "   ab"},
        {"%-5s|", "ab", "ab   |"},
        {"%.2s", "abcdef", "ab"},
        {"%.2s", "\u00E4\u00F6\u00FC", "\u00E4\u00F6"},
        {"%4s", "\u00E4", "   \u00E4"},
        {"%s%%", "a", "a%"},
        {"%s", "100% %d %n", "100% %d %n"},
        {"[%s]", "Format error", "[Format error]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatText(c.pattern, c.text), c.expected) << c.pattern;
    }
}

TEST(FormatPattern, PatternsThatDoNotFitTheKindGiveFormatError) {
    EXPECT_EQ(FormatReal("%d", 1.5, kPoint), kError);
    EXPECT_EQ(FormatReal("%s", 1.5, kPoint), kError);
    EXPECT_EQ(FormatInt("%.3f", 1, kPoint), kError);
    EXPECT_EQ(FormatInt("%s", 1, kPoint), kError);
    EXPECT_EQ(FormatText("%d", "x"), kError);
    EXPECT_EQ(FormatText("%f", "x"), kError);
    EXPECT_EQ(FormatText("%05s", "x"), kError);
}

TEST(FormatPattern, HostileOrUnsupportedPatternsGiveFormatError) {
    // %101d and %.101f lie one past the largest width and precision, since 100 still works in the
    // tests above. Length modifiers, * and argument positions are refused by all three formatters.
    for (const char* p : {"%n",  "%s%s", "%d%d", "%d %s", "%999999d", "%101d", "%.101f", "%ls",
                          "%ld", "%lf",  "%hd",  "%lld",  "%Lf",      "%*d",   "%.*f",   "%c",
                          "%p",  "%#x",  "%",    "abc%",  "%1$d",     "%'d",   "%a"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(FormatInt(p, 1, kPoint), kError);
        EXPECT_EQ(FormatReal(p, 1.0, kPoint), kError);
        EXPECT_EQ(FormatText(p, "x"), kError);
    }
}

TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return *platform::TryEncodeDateTime({y, mo, d, h, mi, s, ms});
}

struct DateCase {
    const char* pattern;
    TDateTime value;
    const platform::RegionalSettings& regional;
    std::string expected;
};

// mm means minutes right after an hour and otherwise the month, so "hh:mm mm" gives 14:30 05. The
// characters / and : are replaced by the regional separators, while the hyphen stays.
TEST(FormatDateTime, TokensAndRegionalSeparators) {
    const TDateTime t = At(2020, 5, 25, 14, 30, 12, 345);
    const TDateTime early = At(2003, 1, 2, 9, 5, 7, 8);
    const DateCase cases[] = {
        {"yyyy-mm-dd hh:nn", t, kPoint, "2020-05-25 14:30"},
        {"yyyy-mm-dd hh:nn", t, kComma, "2020-05-25 14.30"},
        {"yyyymmdd_hhnnss", t, kPoint, "20200525_143012"},
        {"hh:nn:ss.zzz", early, kPoint, "09:05:07.008"},
        {"h:n:s.z", early, kPoint, "9:5:7.8"},
        {"d/m/yy", early, kComma, "2.1.03"},
        {"YYYY-MM-DD HH:NN", t, kPoint, "2020-05-25 14:30"},
        {"hh:mm mm", t, kPoint, "14:30 05"},
        {"'Day' dd, \"at\" hh", t, kPoint, "Day 25, at 14"},
        {"'100%' yyyy", t, kPoint, "100% 2020"},
        {"'unterminated yyyy", t, kPoint, "unterminated yyyy"},
        {"", t, kPoint, ""},
        {"yyyy-mm-dd", 0.0, kPoint, "1899-12-30"},
        {"yyyy-mm-dd hh:nn", At(1, 1, 1, 0, 0, 0, 0), kPoint, "0001-01-01 00:00"},
        {"yyyy-mm-dd hh:nn", At(9999, 12, 31, 23, 59, 0, 0), kPoint, "9999-12-31 23:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.pattern, c.value, c.regional), c.expected) << c.pattern;
    }
}

TEST(FormatDateTime, UnsupportedTokensAndValuesGiveFormatError) {
    const TDateTime t = At(2020, 5, 25, 14, 30, 12, 345);
    for (const char* p : {"yyy", "y", "mmm", "ddd", "hhh", "zz", "am/pm", "c", "t", "q", "%s"}) {
        EXPECT_EQ(FormatDateTime(p, t, kPoint), kError) << p;
    }
    // Days are counted from 1899-12-30, so 1e9 lies far beyond the year 9999 and -1e9 far before
    // the year 1.
    for (const double v : {std::nan(""), std::numeric_limits<double>::infinity(), 1e9, -1e9}) {
        EXPECT_EQ(FormatDateTime("yyyy", v, kPoint), kError) << v;
    }
}

} // namespace
} // namespace sorvane
