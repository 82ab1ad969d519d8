// SPDX-License-Identifier: MIT
#pragma once
// Text conversions.  Inside Sorvane every text is UTF-8 in a std::string.  Files store text as
// 8-bit characters of the system ANSI code page or as UTF-16 code units; these functions convert
// at the file boundary.  Both directions are lossless for whatever a file can hold: an unpaired
// UTF-16 surrogate is carried as its three-byte generalised UTF-8 form, and the five bytes that
// Windows-1252 leaves undefined map to the C1 control characters, as Windows itself maps them.
#include <string>
#include <string_view>

namespace sorvane::platform {

// ANSI code page: Windows-1252 on Linux, the system's ANSI code page on Windows.
std::string AnsiToUtf8(std::string_view ansi);
// Characters that the code page cannot represent become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-16 <-> UTF-8, platform-independent.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// Windows-1252 table, used on every system by tests and fixtures that need a fixed code page.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);

// ASCII-only case folding, as used for comparing INI keys, paths and names.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Unicode-aware upper-casing of a UTF-8 text for case-insensitive comparison of names and paths
// (Latin-1 letters included; other scripts compare as they stand).
std::string UpperForCompare(std::string_view utf8);
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

std::string_view Trim(std::string_view s);

} // namespace sorvane::platform
