// SPDX-License-Identifier: MIT
// The whole-text number conversions of INI values and KOVATS.MAC.
#include "datafolder/IniDocument.h"

#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sorvane {

using platform::Trim;

// Both conversions trim the text and then insist that the scan reaches its end, so "12abc" gives
// nullopt and not 12. Integers go straight to std::from_chars, while reals are first copied into s
// with a point as separator, the only one from_chars knows.
std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
    }
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // A value beyond 32 bits, such as 2147483648, sets ec and is refused rather than clamped.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> ParseIniFloat(std::string_view text, char decimalSeparator) {
    const std::string_view t = Trim(text);
    std::string s;
    s.reserve(t.size());
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        s += t[i++] == '-' ? "-" : "";
    }
    std::size_t digits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
        s += t[i];
    }
    // Only one separator is taken. With ',' as decimalSeparator "3,5" becomes "3.5", but "1.234,5"
    // stops at the comma and fails the end check below.
    if (i < t.size() && (t[i] == '.' || t[i] == decimalSeparator)) {
        s += '.';
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
            s += t[i];
        }
    }
    // Digits on both sides count together, so ".5" and "5." pass while "." or a lone sign does
    // not.
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            s += t[i++];
        }
        const std::size_t expStart = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            s += t[i];
        }
        // An exponent needs a digit: "1e" and "1e+" are refused.
        if (i == expStart) {
            return std::nullopt;
        }
    }
    if (i != t.size()) {
        return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

} // namespace sorvane
