// SPDX-License-Identifier: MIT
#pragma once
// The format-pattern engine behind every cell text.
//
// Scalar patterns follow printf conventions with at most one placeholder and free text around
// it ("%.3f", "Conc: %8.2f ppm", "%-10s"); "%%" is a literal percent sign.  Supported:
//   flags   '-' (left-justify), '+', ' ', '0'
//   width   and precision, each at most kMaxPatternWidth
//   integer d i u x X   (u, x, X show the 32-bit two's-complement value)
//   real    f F e E g G
//   text    s           (width and precision count characters, not bytes)
// The real conversions write the regional decimal separator.  Everything else — a second
// placeholder, "%n", "%*d", length modifiers ("%ld", "%ls"), "%c", "%p", an over-long width,
// a conversion that does not fit the value's kind ("%d" for a real, "%f" for an integer, "%s"
// for a number) or a lone '%' — gives the text kFormatError.  No pattern ever reaches the C
// library's formatting functions.
//
// Date-time patterns use the tokens yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss, s, zzz, z (case
// ignored), ':' for the regional time separator, '/' for the regional date separator, text in
// '...' or "..." copied as it stands, and any other non-letter but '%' copied as it stands.  An m
// or mm that follows an hour token (with only non-letters between) shows minutes.  Any other
// letter, a '%' outside quotes (a printf pattern such as "%s" does not fit a date-time), or a
// date-time outside 0001-01-01 .. 9999-12-31, gives kFormatError.
#include "platform/DateTime.h"
#include "platform/Regional.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

inline constexpr std::string_view kFormatError = "Format error";
inline constexpr int kMaxPatternWidth = 100;

std::string FormatInt(std::string_view pattern, std::int32_t value,
                      const platform::RegionalSettings& regional);
std::string FormatReal(std::string_view pattern, double value,
                       const platform::RegionalSettings& regional);
std::string FormatText(std::string_view pattern, std::string_view text);
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const platform::RegionalSettings& regional);

} // namespace sorvane
