// SPDX-License-Identifier: MIT
// The INI engine's conversions between a file's encoding and UTF-8.
#include "datafolder/IniDocument.h"

#include "platform/Text.h"

#include <string>

namespace sorvane {

// Chooses by encoding_ how stored bytes become UTF-8 and how UTF-8 becomes bytes again. A write
// has to pass CheckEncodable before its text reaches Encode, because only an ANSI file can be
// unable to hold a character. UTF-16 units are joined and split byte by byte, so the result does
// not depend on the byte order of the machine.
std::string IniDocument::Decode(std::string_view raw) const {
    switch (encoding_) {
    case Encoding::Ansi:
        return platform::AnsiToUtf8(raw);
    case Encoding::Utf8:
        return platform::ValidUtf8(raw);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = encoding_ == Encoding::Utf16LE;
        // The division drops an odd last byte, so raw[2 * i + 1] stays inside the text: 5 bytes
        // give 2 units.
        std::u16string units(raw.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            // Unsigned, or a byte from 0x80 up could be sign-extended and fill the high bits of
            // the unit. The bytes AC 20 give 0x20AC in little-endian order.
            const auto a = static_cast<unsigned char>(raw[2 * i]);
            const auto b = static_cast<unsigned char>(raw[2 * i + 1]);
            units[i] = static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        return platform::Utf16ToUtf8(units);
    }
    }
    return {};
}

void IniDocument::CheckEncodable(std::string_view section, std::string_view key,
                                 std::string_view value) const {
    if (encoding_ != Encoding::Ansi) {
        return;
    }
    for (const std::string_view text : {section, key, value}) {
        if (!platform::IsAscii(text) && !platform::Utf8ToAnsiExact(text)) {
            throw IniError("[" + platform::ValidUtf8(section) + "] " + platform::ValidUtf8(key) +
                           ": the text \"" + platform::ValidUtf8(text) +
                           "\" holds characters that the file's ANSI code page cannot represent");
        }
    }
}

std::string IniDocument::Encode(std::string_view utf8) const {
    switch (encoding_) {
    case Encoding::Ansi: {
        // Every text written was checked by CheckEncodable: the conversion is exact.
        std::optional<std::string> ansi = platform::Utf8ToAnsiExact(utf8);
        return ansi ? std::move(*ansi) : platform::Utf8ToAnsi(utf8);
    }
    case Encoding::Utf8:
        return std::string(utf8);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = encoding_ == Encoding::Utf16LE;
        std::string out;
        for (const char16_t u : platform::Utf8ToUtf16(utf8)) {
            const char lo = static_cast<char>(u & 0xFF);
            const char hi = static_cast<char>(u >> 8);
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
        return out;
    }
    }
    return {};
}

// The first stored line end in file order decides, so an added line ends as the file's own lines
// do.
std::string IniDocument::NewLineEnd() const {
    for (const Section& s : sections_) {
        for (const Line& l : s.lines) {
            if (l.eolLength > 0) {
                return std::string(l.End());
            }
        }
    }
    // No line has an end yet. In UTF-16 this gives four bytes, just what Line::eol can hold.
    return Encode("\r\n");
}

} // namespace sorvane
