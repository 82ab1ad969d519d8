// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\u20AC\u00E9");
    EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
}

TEST(Utf16, UnpairedSurrogatesRoundTrip) {
    const std::u16string odd = {u'A', 0xD800, u'B', 0xDC00, 0xD83D, 0xDE00};
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(odd)), odd);
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\u00E9");
}

TEST(TextCase, ComparesIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoreCase("Sequence", "SEQUENCE"));
    EXPECT_FALSE(EqualsIgnoreCase("Sequence", "Sequenc"));
    EXPECT_TRUE(SameTextIgnoreCase("\u00E9t\u00E9.d", "\u00C9T\u00C9.D"));
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

TEST(DateTime, EncodesTheSerialAndBack) {
    struct Case {
        DateTimeParts parts;
        double serial;
    };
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
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_THROW(WriteFileAtomically(dir / "missing/sub/x.txt", std::string_view("x")), FileError);
}

TEST(AtomicWrite, RecognisesItsTemporaryFiles) {
    EXPECT_TRUE(IsTemporaryWriteFile("PRE_POST.INI.~sv123456.tmp"));
    EXPECT_FALSE(IsTemporaryWriteFile("PRE_POST.INI"));
    EXPECT_FALSE(IsTemporaryWriteFile("a.~sv.tmp"));
    EXPECT_FALSE(IsTemporaryWriteFile("a.~svx1.tmp"));
}

} // namespace
} // namespace sorvane::platform
