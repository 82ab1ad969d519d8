// SPDX-License-Identifier: MIT
#include "columns/FormatPattern.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace sorvane {

namespace {

// Formats one integer, real or text value by a printf-like pattern. FormatInt(), FormatReal() and
// FormatText() each give Apply() the conversions they accept and a callback; Apply() parses the
// pattern, checks the conversion and joins prefix, formatted value and suffix. The callbacks build
// the digits or text and leave the width to Pad(). A nullopt from the parser or a callback ends as
// kFormatError. Placeholder carries the parsed flags between these steps, and its -1 means "not
// given", which for a precision differs from 0.
struct Placeholder {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// A scalar pattern split around its only placeholder; "%%" already turned into '%'.
struct ScalarPattern {
    std::string prefix;
    std::string suffix;
    std::optional<Placeholder> placeholder;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits at `pos`; nullopt when it exceeds kMaxPatternWidth.
std::optional<int> ReadNumber(std::string_view p, std::size_t& pos) {
    // Without digits the result is 0, so "%.f" means precision 0, as in printf.
    int n = 0;
    while (pos < p.size() && IsDigit(p[pos])) {
        n = n * 10 + (p[pos++] - '0');
        // Testing after each digit keeps n at 1009 or less, so a long run of digits cannot
        // overflow the int.
        if (n > kMaxPatternWidth) {
            return std::nullopt;
        }
    }
    return n;
}

// Parses the placeholder after its '%' (at `pos`); nullopt for anything outside the supported
// set, which includes '*', length modifiers and the conversions n, c and p.
std::optional<Placeholder> ParsePlaceholder(std::string_view p, std::size_t& pos) {
    Placeholder ph;
    // Flags may come in any order and may repeat. A leading 0 is consumed here, so "%-08.3f"
    // yields left, zero, width 8 and precision 3.
    for (; pos < p.size(); ++pos) {
        const char c = p[pos];
        if (c == '-') {
            ph.left = true;
        } else if (c == '+') {
            ph.plus = true;
        } else if (c == ' ') {
            ph.space = true;
        } else if (c == '0') {
            ph.zero = true;
        } else {
            break;
        }
    }
    if (pos < p.size() && IsDigit(p[pos])) {
        const auto w = ReadNumber(p, pos);
        if (!w) {
            return std::nullopt;
        }
        ph.width = *w;
    }
    if (pos < p.size() && p[pos] == '.') {
        ++pos;
        const auto prec = ReadNumber(p, pos);
        if (!prec) {
            return std::nullopt;
        }
        ph.precision = *prec;
    }
    if (pos >= p.size() ||
        std::string_view("diuxXfFeEgGs").find(p[pos]) == std::string_view::npos) {
        return std::nullopt;
    }
    // Stepping past the conversion lets the caller's loop carry on with the text behind the
    // placeholder.
    ph.conversion = p[pos++];
    return ph;
}

std::optional<ScalarPattern> ParseScalarPattern(std::string_view p) {
    ScalarPattern result;
    std::size_t pos = 0;
    while (pos < p.size()) {
        // Chosen anew on each turn, so text moves to the suffix once a placeholder is set: "Conc:
        // %8.2f ppm" splits into "Conc: " and " ppm".
        std::string& text = result.placeholder ? result.suffix : result.prefix;
        const char c = p[pos++];
        if (c != '%') {
            text += c;
        } else if (pos < p.size() && p[pos] == '%') {
            text += '%';
            ++pos;
        } else if (result.placeholder) {
            return std::nullopt; // a second placeholder has no value to show
        } else {
            result.placeholder = ParsePlaceholder(p, pos);
            if (!result.placeholder) {
                return std::nullopt;
            }
        }
    }
    return result;
}

// Pads `body` (whose sign, if any, is its first `signLength` bytes) to the placeholder's width.
std::string Pad(std::string body, std::size_t signLength, std::size_t length, const Placeholder& ph,
                bool zeroAllowed) {
    // The length comes from the caller because for text it counts code points, which can be fewer
    // than the bytes in body.
    if (ph.width < 0 || length >= static_cast<std::size_t>(ph.width)) {
        return body;
    }
    const std::size_t fill = static_cast<std::size_t>(ph.width) - length;
    // Tested before the zero flag, so '-' wins when both are given.
    if (ph.left) {
        return body + std::string(fill, ' ');
    }
    if (ph.zero && zeroAllowed) {
        // Zeros go between sign and digits: "-5" at width 5 has signLength 1 and fill 3, giving
        // "-0005".
        return body.insert(signLength, fill, '0');
    }
    return std::string(fill, ' ') + body;
}

std::string SignFor(bool negative, const Placeholder& ph) {
    if (negative) {
        return "-";
    }
    return ph.plus ? "+" : (ph.space ? " " : "");
}

std::string FormatIntPlaceholder(const Placeholder& ph, std::int32_t value) {
    const char conv = ph.conversion;
    const bool isSigned = conv == 'd' || conv == 'i';
    const bool negative = isSigned && value < 0;
    // Widening before taking the absolute value matters for -2147483648, whose magnitude does not
    // fit a signed 32-bit integer. For the unsigned conversions the bits are reinterpreted, so -1
    // becomes 4294967295.
    const std::uint32_t magnitude =
        isSigned ? static_cast<std::uint32_t>(std::llabs(static_cast<long long>(value)))
                 : static_cast<std::uint32_t>(value);
    // A 32-bit magnitude has at most 10 digits, so the conversion cannot run out of room and ec
    // needs no test.
    char buf[16];
    const int base = (conv == 'x' || conv == 'X') ? 16 : 10;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, end);
    if (conv == 'X') {
        for (char& c : digits) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // As in printf, precision is the minimum digit count, and zero with precision 0 has no digits
    // at all. "%.3d" turns 5 into "005".
    if (ph.precision == 0 && magnitude == 0) {
        digits.clear();
    } else if (ph.precision > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<std::size_t>(ph.precision) - digits.size(), '0');
    }
    const std::string sign = isSigned ? SignFor(negative, ph) : "";
    const std::string body = sign + digits;
    // An explicit precision switches zero padding off: "%05.3d" shows 7 as two spaces and "007".
    return Pad(body, sign.size(), body.size(), ph, ph.precision < 0);
}

std::optional<std::string> FormatRealPlaceholder(const Placeholder& ph, double value,
                                                 char decimalSeparator) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ph.conversion)));
    const auto format = lower == 'f'   ? std::chars_format::fixed
                        : lower == 'e' ? std::chars_format::scientific
                                       : std::chars_format::general;
    const int precision = ph.precision < 0 ? 6 : ph.precision;
    // 309 integer digits, the point, kMaxPatternWidth decimals and a sign fit comfortably.
    char buf[512];
    // The absolute value is converted so that the sign stays separate and Pad() can put zeros
    // behind it.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), format, precision);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    std::string digits(buf, end);
    for (char& c : digits) {
        if (c == '.') {
            c = decimalSeparator;
        } else if (ph.conversion != lower) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // signbit also catches negative zero, which a comparison with 0 would miss: -0.0 with "%.2f"
    // gives "-0.00". A NaN never gets a minus.
    const std::string sign = SignFor(std::signbit(value) && !std::isnan(value), ph);
    const std::string body = sign + digits;
    // Infinity and NaN are padded with spaces even under the zero flag, so no zeros appear before
    // "inf".
    return Pad(body, sign.size(), body.size(), ph, std::isfinite(value));
}

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte
        // letter adds 1.
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// The first `count` code points of a UTF-8 text.
std::string_view FirstCodePoints(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        // Stops on the first byte of the code point after the last one wanted, so no sequence is
        // cut. For "aéb" and count 2 it stops at byte 3 and keeps "aé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return s.substr(0, i);
}

std::optional<std::string> FormatTextPlaceholder(const Placeholder& ph, std::string_view text) {
    if (ph.plus || ph.space || ph.zero) {
        return std::nullopt;
    }
    if (ph.precision >= 0) {
        // Cutting comes before padding: "%-5.3s" shows "abcdef" as "abc" and two spaces.
        text = FirstCodePoints(text, static_cast<std::size_t>(ph.precision));
    }
    return Pad(std::string(text), 0, CodePoints(text), ph, false);
}

template <typename Fn> std::string Apply(std::string_view pattern, const char* accepted, Fn fn) {
    const auto parsed = ParseScalarPattern(pattern);
    if (!parsed) {
        return std::string(kFormatError);
    }
    // A pattern of plain text is valid; the value is ignored and the accepted conversions play no
    // part.
    if (!parsed->placeholder) {
        return parsed->prefix;
    }
    if (std::string_view(accepted).find(parsed->placeholder->conversion) ==
        std::string_view::npos) {
        return std::string(kFormatError);
    }
    const std::optional<std::string> value = fn(*parsed->placeholder);
    if (!value) {
        return std::string(kFormatError);
    }
    return parsed->prefix + *value + parsed->suffix;
}

} // namespace

std::string FormatInt(std::string_view pattern, std::int32_t value,
                      const platform::RegionalSettings& /*regional*/) {
    return Apply(pattern, "diuxX", [value](const Placeholder& ph) {
        return std::optional<std::string>(FormatIntPlaceholder(ph, value));
    });
}

std::string FormatReal(std::string_view pattern, double value,
                       const platform::RegionalSettings& regional) {
    return Apply(pattern, "fFeEgG", [&](const Placeholder& ph) {
        return FormatRealPlaceholder(ph, value, regional.decimalSeparator);
    });
}

std::string FormatText(std::string_view pattern, std::string_view text) {
    return Apply(pattern, "s",
                 [text](const Placeholder& ph) { return FormatTextPlaceholder(ph, text); });
}

} // namespace sorvane
