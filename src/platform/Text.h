// SPDX-License-Identifier: MIT
#pragma once
// Text conversions.  Inside Sorvane every text is valid UTF-8 in a std::string.  Files store
// text as 8-bit characters of the system ANSI code page or as UTF-16 code units; these functions
// convert at the file boundary.  Reading always gives valid UTF-8: an unpaired UTF-16 surrogate
// or an invalid UTF-8 sequence becomes U+FFFD, and the five bytes that Windows-1252 leaves
// undefined map to the C1 control characters, as Windows itself maps them.  Writing text that
// another program interprets (macros, INI files, batch files) uses the exact conversion, which
// refuses what the code page cannot hold instead of substituting a look-alike or '?'.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvane::platform {

// ANSI code page: Windows-1252 on Linux, the system's ANSI code page on Windows.
std::string AnsiToUtf8(std::string_view ansi);
// Characters that the code page cannot represent become '?' (never a best-fit look-alike).
std::string Utf8ToAnsi(std::string_view utf8);
// The ANSI bytes of `utf8` when every character has its own counterpart in the code page and
// `utf8` is valid UTF-8; nothing otherwise.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8);

class TextConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
// Utf8ToAnsiExact, or throws TextConversionError naming `what` and the text.
std::string Utf8ToAnsiOrThrow(std::string_view what, std::string_view utf8);

// `s` with every invalid UTF-8 sequence (and every encoded surrogate) replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);
bool IsValidUtf8(std::string_view s);
bool IsAscii(std::string_view s);

// UTF-16 <-> UTF-8, platform-independent; an unpaired surrogate reads as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// Windows-1252 table, used on every system by tests and fixtures that need a fixed code page.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8);

// ASCII-only case folding, as used for comparing INI keys, paths and names.
std::string AsciiUpper(std::string_view s);
// AsciiUpper into `out` (s.size() bytes), without a string of its own.
void AsciiUpperTo(std::string_view s, char* out);
// When s is ASCII: its upper case into out[0, s.size()) and true; else false (out then holds
// nothing meaningful).  One pass of eight bytes at a time (INI names are folded per lookup).
bool AsciiUpperToIfAscii(std::string_view s, char* out);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Unicode-aware upper-casing of a UTF-8 text for case-insensitive comparison of names and paths
// (Latin-1 letters included; other scripts compare as they stand).
std::string UpperForCompare(std::string_view utf8);
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

std::string_view Trim(std::string_view s);

// `text` as XML character data or an attribute value: & < > " escaped, and the control
// characters XML 1.0 does not allow (all below 0x20 except TAB, LF and CR) left out.
std::string XmlEscaped(std::string_view text);

} // namespace sorvane::platform
