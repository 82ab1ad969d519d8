// SPDX-License-Identifier: MIT
// The format-pattern engine on arbitrary patterns.  Input: one byte choosing the kind (integer,
// real, text, date-time) and the decimal separator, eight bytes of value, then the pattern.
// The result is "Format error" or a text of bounded length; a pattern the engine accepts for an
// integer, or for a real with '.' as separator, must give what the C library's printf gives.
#include "FuzzSupport.h"

#include "columns/FormatPattern.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace sorvane;

namespace {

// printf's text for an accepted pattern (no NUL inside, one placeholder, no length modifier),
// however long: patterns run to the input's length.
template <class T> std::string Printf(const std::string& pattern, T value) {
    const int n = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (n < 0) {
        return "<printf failed>";
    }
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), pattern.c_str(), value);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

bool IntegerConversionIsUnsigned(const std::string& pattern) {
    const auto conv = pattern.find_last_of("diuxX");
    return conv != std::string::npos && pattern[conv] != 'd' && pattern[conv] != 'i';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kBinaryHeapPerByte);
    if (size < 9) {
        return 0;
    }
    const std::uint8_t kind = data[0];
    platform::RegionalSettings regional;
    regional.decimalSeparator = (kind & 0x10) != 0 ? ',' : '.';
    const std::string pattern(fuzz::Text(data + 9, size - 9));
    std::string out;
    switch (kind & 3) {
    case 0: {
        const auto v = fuzz::ValueAt<std::int32_t>(data, size, 1);
        out = FormatInt(pattern, v, regional);
        if (out != kFormatError && pattern.find('\0') == std::string::npos) {
            const std::string ref = IntegerConversionIsUnsigned(pattern)
                                        ? Printf(pattern, static_cast<unsigned>(v))
                                        : Printf(pattern, v);
            fuzz::ExpectEqual(out, ref, "integer text equals printf's");
        }
        break;
    }
    case 1: {
        const auto v = fuzz::ValueAt<double>(data, size, 1);
        out = FormatReal(pattern, v, regional);
        // printf shows the sign of a NaN ("-nan"); a cell has no use for it.
        if (out != kFormatError && regional.decimalSeparator == '.' && !std::isnan(v) &&
            pattern.find('\0') == std::string::npos) {
            fuzz::ExpectEqual(out, Printf(pattern, v), "real text equals printf's");
        }
        break;
    }
    case 2:
        out = FormatText(pattern, fuzz::Text(data + 1, 8));
        break;
    default: {
        const auto v = fuzz::ValueAt<double>(data, size, 1);
        out = FormatDateTime(pattern, v, regional);
        break;
    }
    }
    fuzz::Expect(out.size() <= 4 * pattern.size() + 2 * kMaxPatternWidth + 400,
                 "text length bounded by the pattern");
    return 0;
}
