// SPDX-License-Identifier: MIT
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sorvane::platform {
namespace {

// Code points of bytes 0x80-0x9F in Windows-1252; the undefined five map to themselves.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The thresholds are the limits of one, two and three byte forms. U+20AC takes the third branch
// and becomes E2 82 AC. The value is not checked, so the caller decides what to do with
// surrogates.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point starting at s[i]; advances i.  Invalid bytes decode as U+FFFD.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the byte k places on, or -1 when the text ends first or the
    // byte is no continuation byte. The callers stop at the first -1, so a later byte is not
    // looked at.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) {
            return -1;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            // C3 A9 gives (3 << 6) | 0x29, which is U+00E9.
            return ((b0 & 0x1Fu) << 6) | static_cast<unsigned>(c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1);
        const int c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            i += 3;
            return ((b0 & 0x0Fu) << 12) | (static_cast<unsigned>(c1) << 6) |
                   static_cast<unsigned>(c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1);
        const int c2 = c1 >= 0 ? cont(2) : -1;
        const int c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            i += 4;
            return ((b0 & 0x07u) << 18) | (static_cast<unsigned>(c1) << 12) |
                   (static_cast<unsigned>(c2) << 6) | static_cast<unsigned>(c3);
        }
    }
    // Only the lead byte is skipped after a failure, so the bytes behind it are decoded afresh: E2
    // 82 followed by "A" gives U+FFFD twice and then "A". This also guarantees that a loop over
    // the text moves on.
    i += 1;
    return 0xFFFD;
}

// Decodes one code point of well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF) starting at s[i]; advances i past it.  Nothing, with i unchanged, for an invalid
// sequence.
std::optional<std::uint32_t> NextStrictCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII. Lead bytes
    // above F4 would lie past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // The caller passes i below s.size(), so the subtraction cannot wrap. The test keeps the loop
    // below from reading past the end.
    if (s.size() - i < len) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // min catches the longer overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
    // 0x110000 and fails the upper limit. i has not moved yet, so the caller can still look at the
    // bad lead byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += len;
    return cp;
}

char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Runs of ASCII, nearly all of an INI or macro text, are copied as they are.
        std::size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) {
            ++ascii;
        }
        if (ascii > i) {
            out.append(bytes.data() + i, ascii - i);
            i = ascii;
            // Text that ends in ASCII has no byte left to map, and the lookup below would read
            // past the end.
            if (i == bytes.size()) {
                break;
            }
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The ASCII run is over, so b is at least 0x80 and the index lies between 0 and 31. Byte
        // 0x80 becomes U+20AC. From 0xA0 on, the byte value is the code point itself.
        if (b < 0xA0) {
            AppendUtf8(out, kCp1252High[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

// The lossy direction: whatever has no Windows-1252 byte becomes "?", including the U+FFFD that
// NextCodePoint gives for invalid input. Utf8ToCp1252Exact reports such text instead.
std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // The table is searched backwards, from code point to index: U+20AC is found at 0 and
        // becomes byte 0x80, U+2122 at 25 and becomes 0x99.
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

namespace {

// The ASCII letters of eight bytes in upper case, the other bytes as they are, without a branch
// per byte (names are folded on every INI lookup).
std::uint64_t UpperWord(std::uint64_t x) {
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    // With the high bits cleared, the additions below stay within their bytes: the largest sum is
    // 0x7F + 0x1F = 0x9E, so no carry reaches a neighbour.
    const std::uint64_t low7 = x & ~kHigh;
    const std::uint64_t atLeastA = low7 + 0x1F1F1F1F1F1F1F1Fu; // high bit: byte >= 'a'
    const std::uint64_t aboveZ = low7 + 0x0505050505050505u;   // high bit: byte > 'z'
    // For "a", 0x61 + 0x1F = 0x80 sets the first mark and 0x61 + 0x05 = 0x66 leaves the second
    // clear, so it counts as lower case. For "{", 0x7B + 0x05 = 0x80 sets the second and rules it
    // out. The ~x term leaves non-ASCII bytes alone.
    const std::uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;
    return x ^ (lower >> 2); // 0x80 >> 2 is the case bit 0x20
}

// Calls f(word, offset, bytes) for each eight bytes of s (the last word zero-padded).
template <class F> void ForEachWord(std::string_view s, F&& f) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t x;
        // memcpy loads the word at any alignment. Byte order does not matter to the users of this
        // function, which treat each byte of a word by itself.
        std::memcpy(&x, s.data() + i, 8);
        f(x, i, std::size_t{8});
    }
    if (i < s.size()) {
        std::uint64_t x = 0;
        // Only the bytes that are left are copied, so nothing behind the view is read. The zero
        // padding counts as ASCII and is unchanged by UpperWord. Empty text makes no call at all.
        std::memcpy(&x, s.data() + i, s.size() - i);
        f(x, i, s.size() - i);
    }
}

} // namespace

bool IsAscii(std::string_view s) {
    // Eight bytes at a time (every line and name of an INI text is tested).
    std::uint64_t high = 0;
    // Joining all words with OR and testing once at the end avoids a branch per word. Empty text
    // leaves high at 0 and counts as ASCII.
    ForEachWord(s, [&high](std::uint64_t x, std::size_t, std::size_t) { high |= x; });
    return (high & 0x8080808080808080u) == 0;
}

std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8); // every code page holds ASCII as it stands
    }
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // Strict decoding matters here: a replacement character for invalid bytes would hide that
        // the text cannot be converted exactly.
        const std::optional<std::uint32_t> cp = NextStrictCodePoint(utf8, i);
        if (!cp) {
            return std::nullopt;
        }
        if (*cp < 0x80 || (*cp >= 0xA0 && *cp <= 0xFF)) {
            out += static_cast<char>(*cp);
            continue;
        }
        std::size_t k = 0;
        while (k < kCp1252High.size() && kCp1252High[k] != *cp) {
            ++k;
        }
        // The search ran off the table, so Windows-1252 has no byte for this character and the
        // whole conversion fails instead of losing it.
        if (k == kCp1252High.size()) {
            return std::nullopt;
        }
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

std::string Utf8ToAnsiOrThrow(std::string_view what, std::string_view utf8) {
    std::optional<std::string> ansi = Utf8ToAnsiExact(utf8);
    if (!ansi) {
        // The text goes through ValidUtf8 so that this part of the message is well-formed even
        // when the conversion failed on invalid bytes.
        throw TextConversionError(
            std::string(what) +
            " holds characters that the ANSI code page cannot represent: " + ValidUtf8(utf8));
    }
    return std::move(*ansi);
}

bool IsValidUtf8(std::string_view s) {
    if (IsAscii(s)) {
        return true;
    }
    for (std::size_t i = 0; i < s.size();) {
        // ASCII bytes in mixed text are stepped over here without a call to the decoder.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
        } else if (!NextStrictCodePoint(s, i)) {
            return false;
        }
    }
    return true;
}

std::string ValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) {
        return std::string(s);
    }
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // On success i has moved past the sequence, and its bytes are copied unchanged. On failure
        // i still equals start, which the code below relies on to take the lead byte.
        if (NextStrictCodePoint(s, i)) {
            out.append(s.data() + start, i - start);
            continue;
        }
        // One U+FFFD for a lead byte with the continuation bytes its sequence claims, and one
        // for each stray continuation byte.
        const auto b0 = static_cast<unsigned char>(s[i++]);
        // E2 82 followed by "A" claims two continuation bytes but finds one, so the pair becomes a
        // single U+FFFD and "A" is kept. An encoded surrogate such as ED A0 80 is swallowed whole
        // as one.
        const std::size_t claimed = b0 >= 0xF0 ? 3 : (b0 >= 0xE0 ? 2 : (b0 >= 0xC0 ? 1 : 0));
        for (std::size_t k = 0;
             k < claimed && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
             ++k) {
            ++i;
        }
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    // An ASCII start is copied unit for unit; the rest is decoded.
    std::size_t i = 0;
    while (i < utf16.size() && utf16[i] < 0x80) {
        ++i;
    }
    out.resize(i);
    for (std::size_t k = 0; k < i; ++k) {
        out[k] = static_cast<char>(utf16[k]);
    }
    for (; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of i then
            // skips the low half, which would otherwise be read as unpaired.
            const std::uint32_t cp = 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) +
                                     (static_cast<std::uint32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else {
            // An unpaired surrogate is no character: it reads as the replacement character.
            AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFDu : u);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    if (IsAscii(utf8)) {
        // Widening char by char is right only for ASCII, where a byte and its UTF-16 unit have the
        // same value.
        return std::u16string(utf8.begin(), utf8.end());
    }
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Ten bits go into each half: U+1F600 less 0x10000 is 0xF600, which gives D83D and
            // DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// The caller provides s.size() bytes at out; no terminator is written. Each word is read before
// its place is written, so out may be the start of s itself.
void AsciiUpperTo(std::string_view s, char* out) {
    ForEachWord(s, [out](std::uint64_t x, std::size_t at, std::size_t n) {
        const std::uint64_t upper = UpperWord(x);
        // Copies n bytes, not eight, so that the padding of the last word is not written past the
        // end of out.
        std::memcpy(out + at, &upper, n);
    });
}

// Folds and tests in one pass, so out has been written in full even when the result is false. The
// caller must then discard it or fold the text another way.
bool AsciiUpperToIfAscii(std::string_view s, char* out) {
    std::uint64_t high = 0;
    ForEachWord(s, [out, &high](std::uint64_t x, std::size_t at, std::size_t n) {
        high |= x;
        const std::uint64_t upper = UpperWord(x);
        std::memcpy(out + at, &upper, n);
    });
    return (high & 0x8080808080808080u) == 0;
}

std::string AsciiUpper(std::string_view s) {
    std::string out(s.size(), '\0');
    AsciiUpperTo(s, out.data());
    return out;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Bytes from 0x80 up stay as they are, so UTF-8 sequences come through intact.
        c = ToLowerAscii(c);
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    bool same = true;
    ForEachWord(a, [&](std::uint64_t x, std::size_t at, std::size_t n) {
        // Starts at zero so that the unused bytes of a last, short word match the zero padding of
        // x. The sizes are known to be equal here, so b holds n bytes at this offset.
        std::uint64_t y = 0;
        std::memcpy(&y, b.data() + at, n);
        same = same && UpperWord(x) == UpperWord(y);
    });
    return same;
}

// A folding for comparison that covers ASCII and the accented letters of Windows-1252. Other
// scripts, and U+00DF, which has no single capital in that set, stay as they are.
std::string UpperForCompare(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out += ToUpperAscii(utf8[i++]);
            continue;
        }
        std::uint32_t cp = NextCodePoint(utf8, i);
        // Capitals lie 32 below the small letters here: U+00E9 becomes U+00C9. U+00F7 is the
        // division sign, and 32 below it is the multiplication sign, so it is left out.
        if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) {
            cp -= 32;
        } else if (cp == 0xFF) {
            // The capital of U+00FF lies outside Latin-1, so the step of 32 does not apply.
            cp = 0x178;
        } else if (cp == 0x161 || cp == 0x153 || cp == 0x17E) {
            cp -= 1;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
    // Paths are compared by the hundred in every lookup; most are plain ASCII, which needs no
    // upper-cased copies.
    const auto isAscii = [](std::string_view s) {
        for (const char c : s) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                return false;
            }
        }
        return true;
    };
    if (isAscii(a) && isAscii(b)) {
        return EqualsIgnoreCase(a, b);
    }
    // One text with a non-ASCII character is enough to come here. Both sides must then go through
    // the same folding for the comparison to mean anything.
    return UpperForCompare(a) == UpperForCompare(b);
}

std::string_view Trim(std::string_view s) {
    // Delphi's Trim drops every character up to and including the blank at both ends.
    std::size_t b = 0;
    std::size_t e = s.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative, pass the test
    // and be cut off UTF-8 text.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') {
        --e;
    }
    // The result points into the caller's text and must not outlive it. Text of blanks alone gives
    // an empty view, as b stops at e.
    return {s.data() + b, e - b}; // within s by construction
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The other control characters are dropped because XML 1.0 does not allow them even as
            // references. An apostrophe passes unescaped, so an attribute value written with this
            // text needs double quotes around it.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                out += c;
            }
        }
    }
    return out;
}

} // namespace sorvane::platform
