// SPDX-License-Identifier: MIT
#include "platform/Text.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace sorvane::platform {
namespace {

// Checks the conversions between Windows-1252, the system code page, UTF-16 and UTF-8, then case
// folding, date serials and atomic file replacement. The conversions come in two sorts that must
// stay apart: lossy ones put '?' or U+FFFD where a character cannot be carried over, while exact
// ones return nullopt or throw. The tests do not depend on each other, and the atomic-write ones
// are alone in touching the disk.
TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // Bytes without a Windows-1252 character, such as 0x81, must survive as well, so the way to
    // UTF-8 may not merge them into one replacement character.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\u20AC\u00E9");
    // One '?' stands for the whole character, not one for each of its three UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
}

TEST(Utf16, UnpairedSurrogatesReadAsTheReplacementCharacter) {
    // 0xD800 is followed by a letter and 0xDC00 has no high half before it, so each becomes
    // U+FFFD. The last two units are a proper pair: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    const std::u16string odd = {u'A', 0xD800, u'B', 0xDC00, 0xD83D, 0xDE00};
    EXPECT_EQ(Utf16ToUtf8(odd), "A\uFFFDB\uFFFD\U0001F600");
    EXPECT_TRUE(IsValidUtf8(Utf16ToUtf8(odd)));
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\u00E9");
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementCharacterEach) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A broken sequence gives one mark however many bytes it spans, so the four bytes past
    // U+10FFFF give one, while two stray continuation bytes give two. Some literals are split
    // because a hex escape would otherwise swallow a following letter such as 'b'.
    const Case cases[] = {
        {"plain \u00E9\u4E2D\U0001F600", "plain \u00E9\u4E2D\U0001F600"},
        {"a\xFF"
         "b",
         "a\uFFFDb"},
        {"\xED\xA0\x80"
         "x",
         "\uFFFDx"},                    // an encoded surrogate
        {"\xC0\xAF", "\uFFFD"},         // an overlong '/'
        {"\xE4\xB8", "\uFFFD"},         // cut inside a character
        {"\xF4\x90\x80\x80", "\uFFFD"}, // past U+10FFFF
        {"\x80\x80"
         "A",
         "\uFFFD\uFFFDA"}, // stray continuation bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.in)));
    }
}

TEST(Ansi, EveryByteReadsAsValidUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_TRUE(IsValidUtf8(AnsiToUtf8(all)));
    EXPECT_TRUE(IsValidUtf8(AnsiToUtf8("\x81\x8D\x8F\x90\x9D"))); // undefined in Windows-1252
}

TEST(Ansi, ExactConversionRefusesWhatTheCodePageCannotHold) {
    // The system code page on Linux and under the Windows test run is Windows-1252.  A
    // fullwidth quotation mark or bracket must not become '"' or ']' (best fit), and no
    // character may become '?'.
    struct Case {
        std::string utf8;
        std::optional<std::string> ansi;
    };
    const Case cases[] = {
        {"C:\\DATA\\S1.D", "C:\\DATA\\S1.D"},
        {"\u00E9t\u00E9 \u20AC", "\xE9t\xE9 \x80"},
        {"", ""},
        {"A\uFF02B", std::nullopt}, // fullwidth quotation mark
        {"[S\uFF3D", std::nullopt}, // fullwidth right square bracket
        {"\u4E2D\u6587.D", std::nullopt},
        {"\u0100", std::nullopt}, // Latin A with macron: best fit would give 'A'
        {"a\xFF"
         "b",
         std::nullopt}, // not UTF-8 at all
        {"?", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToAnsiExact(c.utf8), c.ansi) << c.utf8;
        // Comparing both functions with the same column holds just where the system code page is
        // Windows-1252; under another one the first could differ.
        EXPECT_EQ(Utf8ToCp1252Exact(c.utf8), c.ansi) << c.utf8;
    }
    EXPECT_THROW(Utf8ToAnsiOrThrow("The name", "A\uFF02B"), TextConversionError);
    try {
        Utf8ToAnsiOrThrow("The name", "\u4E2D.D");
    } catch (const TextConversionError& e) {
        // The message has to carry both the caller's label and the text that failed, so that a
        // user can tell which value to change.
        EXPECT_NE(std::string(e.what()).find("The name"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\u4E2D.D"), std::string::npos);
    }
    // The lossy conversion (text exports) gives '?' rather than a look-alike.
    EXPECT_EQ(Utf8ToAnsi("A\uFF02B"), "A?B");
}

TEST(TextCase, ComparesIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoreCase("Sequence", "SEQUENCE"));
    EXPECT_FALSE(EqualsIgnoreCase("Sequence", "Sequenc"));
    // Accented letters are folded here, whereas the ASCII folding tested below leaves bytes from
    // 0x80 on as they are.
    EXPECT_TRUE(SameTextIgnoreCase("\u00E9t\u00E9.d", "\u00C9T\u00C9.D"));
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

// The ASCII test and the folding work on eight bytes at a time: every byte value, at every
// place in and after a word, must count and fold as the one-byte rule says (letters only; '@',
// '[', '`', '{' and bytes from 0x80 on stay).
TEST(TextCase, FoldsEveryByteLikeTheOneByteRule) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // Lengths 1 to 17 cover a tail without a full word, exactly one and two words, and two words
    // with one byte left over (2 * 8 + 1).
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int b = 0; b < 256; ++b) {
                // The filler is a lower-case letter, so the places around the tested byte must be
                // folded too.
                std::string s(length, 'q');
                s[at] = static_cast<char>(b);
                std::string want = s;
                for (char& c : want) {
                    c = upper(c);
                }
                ASSERT_EQ(IsAscii(s), b < 0x80) << "byte " << b << " at " << at;
                ASSERT_EQ(AsciiUpper(s), want) << "byte " << b << " at " << at;
                // AsciiUpperToIfAscii writes through a bare pointer, so the buffer is given the
                // full length first. Its content is compared just when the call returns true.
                std::string folded(length, '\0');
                ASSERT_EQ(AsciiUpperToIfAscii(s, folded.data()), b < 0x80) << "byte " << b;
                if (b < 0x80) {
                    ASSERT_EQ(folded, want) << "byte " << b << " at " << at;
                }
                ASSERT_TRUE(EqualsIgnoreCase(s, want)) << "byte " << b << " at " << at;
                std::string other = want;
                // The two cases of a letter differ in bit 0x20, so flipping bit 0x01 gives a
                // different character and not the same letter again: 'a' folds to 'A' (0x41) and
                // becomes '@' (0x40).
                other[at] = static_cast<char>(upper(static_cast<char>(b)) ^ 0x01);
                ASSERT_FALSE(EqualsIgnoreCase(s, other)) << "byte " << b << " at " << at;
            }
        }
    }
}

TEST(DateTime, EncodesTheSerialAndBack) {
    struct Case {
        DateTimeParts parts;
        double serial;
    };
    // The serial counts days from 30 December 1899, with the time of day as the fraction: 1
    // January 1900 is 2, noon adds 0.5 and six o'clock 0.25. These fractions are exact in binary.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2011, 3, 15, 12, 0, 0, 0}, 40617.5},
        {{2000, 2, 29, 6, 0, 0, 0}, 36585.25},
    };
    for (const auto& c : cases) {
        const auto t = TryEncodeDateTime(c.parts);
        ASSERT_TRUE(t.has_value());
        EXPECT_DOUBLE_EQ(*t, c.serial);
        const DateTimeParts back = DecodeDateTime(*t);
        EXPECT_EQ(back.year, c.parts.year);
        EXPECT_EQ(back.month, c.parts.month);
        EXPECT_EQ(back.day, c.parts.day);
        EXPECT_EQ(back.hour, c.parts.hour);
    }
    // Impossible parts are refused, not carried over: 29 February 2001 does not become 1 March,
    // nor hour 24 the next day.
    EXPECT_FALSE(TryEncodeDateTime({2001, 2, 29, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(TryEncodeDateTime({2001, 4, 1, 24, 0, 0, 0}).has_value());
    EXPECT_EQ(ToIso8601(40617.5), "2011-03-15T12:00:00");
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    test::ScratchDir dir;
    const std::string target = dir / "a.txt";
    test::WriteText(target, "old");
    WriteFileAtomically(target, std::string_view("new content"));
    EXPECT_EQ(test::ReadText(target), "new content");
    // Counting the folder's entries catches a leftover temporary file whatever its name; the
    // target alone must remain.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // Missing parent folders are not created; the write fails with FileError instead.
    EXPECT_THROW(WriteFileAtomically(dir / "missing/sub/x.txt", std::string_view("x")), FileError);
}

TEST(AtomicWrite, RecognisesItsTemporaryFiles) {
    // Digits are required between ".~sv" and ".tmp": 123456 passes, while nothing at all or "x1"
    // does not, so an ordinary file with a similar name is not taken for a leftover.
    EXPECT_TRUE(IsTemporaryWriteFile("PRE_POST.INI.~sv123456.tmp"));
    EXPECT_FALSE(IsTemporaryWriteFile("PRE_POST.INI"));
    EXPECT_FALSE(IsTemporaryWriteFile("a.~sv.tmp"));
    EXPECT_FALSE(IsTemporaryWriteFile("a.~svx1.tmp"));
}

} // namespace
} // namespace sorvane::platform
