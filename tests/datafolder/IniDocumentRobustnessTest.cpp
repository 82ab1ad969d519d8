// SPDX-License-Identifier: MIT
// Inputs that once broke the INI engine, each written back and read again.
#include "datafolder/IniDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

struct WriteCase {
    const char* name;
    std::string bytes;
    const char* section;
};

std::string Utf16Le(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string Utf16Be(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

// A UTF-16 file cut in the middle of a character (an odd number of bytes): a key written after
// its last line used to land one byte off and read back as nothing.
TEST(IniDocumentRobustness, WriteAfterHalfCodeUnitReadsBack) {
    const WriteCase cases[] = {
        {"new section, LE", "\xFF\xFE" + Utf16Le("[Sequence]\r\nA=1") + "\x42", "Review"},
        {"new section, BE", "\xFE\xFF" + Utf16Be("[Sequence]\r\nA=1") + "\x00", "Review"},
        {"key in last section, LE", "\xFF\xFE" + Utf16Le("[Review]\r\nA=1") + "\x42", "Review"},
        {"only half a unit, LE", std::string("\xFF\xFE\x5B", 3), "Review"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::FromBytes(c.bytes);
        const std::string before = doc.ReadString("Sequence", "A", "<none>");
        doc.WriteString(c.section, "Comment", "checked");
        const IniDocument again = IniDocument::FromBytes(doc.ToBytes());
        EXPECT_EQ(again.ReadString(c.section, "Comment", "<none>"), "checked");
        EXPECT_EQ(again.ReadString("Sequence", "A", "<none>"), before);
        EXPECT_EQ(doc.ToBytes().size() % 2, 0u);
    }
}

// A value holding a NUL (a damaged file) reads up to the NUL, as the profile functions see it,
// so that writing what was read back (a .col file saved again) never fails.
TEST(IniDocumentRobustness, ValueEndsAtNul) {
    const struct {
        const char* name;
        std::string bytes;
        const char* value;
    } cases[] = {
        {"ANSI", std::string("[4]\r\nCaption=Conc\0junk\r\n", 24), "Conc"},
        {"UTF-16",
         "\xFF\xFE" + Utf16Le("[4]\r\nCaption= \"Q\" ") + std::string(2, '\0') + Utf16Le("x\r\n"),
         "Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::FromBytes(c.bytes);
        const std::string value = doc.ReadString("4", "Caption", "<none>");
        EXPECT_EQ(value, c.value);
        EXPECT_NO_THROW(doc.WriteString("4", "Caption", value));
    }
}

// Lines are split on their bytes (UTF-16: code units) and only the name or value asked for is
// decoded: what is read must be what the decoded line says, also around bytes or units that
// are not a whole character.
TEST(IniDocumentRobustness, LinesReadAsTheirDecodedText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"ANSI name and value", "[Se\xE7\xE3o]\r\n Caf\xE9 = cr\xE8me \r\n", "SE\u00C7\u00C3O",
         "caf\u00C9", "cr\u00E8me"},
        {"UTF-8 cut lead byte before '='", "\xEF\xBB\xBF[s]\nk\xE2=v\n", "S", "K\uFFFD", "v"},
        {"UTF-8 cut character in quotes", "\xEF\xBB\xBF[s]\n\xC3\xA9t\xC3\xA9 = \"\xE2\x82\" \n",
         "s", "\u00C9T\u00C9", "\uFFFD"},
        {"UTF-8 stray continuation byte in a header", "\xEF\xBB\xBF[\x80x]\nk=1\n", "\uFFFDX", "k",
         "1"},
        // UTF-16LE: [s] Ké=<unpaired high surrogate>; BE: [s] k="<U+4E2D>" and half a unit
        {"UTF-16LE", std::string("\xFF\xFE[\0s\0]\0\n\0K\0\xE9\0=\0\x00\xD8\n\0", 20), "S",
         "k\u00C9", "\uFFFD"},
        {"UTF-16BE quoted", std::string("\xFE\xFF\0[\0s\0]\0\n\0k\0=\0\"\x4E\x2D\0\"\0", 21), "s",
         "K", "\u4E2D"},
    };
    for (const Case& c : cases) {
        const IniDocument ini = IniDocument::FromBytes(c.bytes);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.value) << c.name;
        ASSERT_EQ(ini.ReadSections().size(), 1u) << c.name;
        EXPECT_EQ(ini.ReadSection(ini.ReadSections().front()).size(), 1u) << c.name;
        EXPECT_EQ(ini.ToBytes(), c.bytes) << c.name;
    }
}

// Rewritten values leave their old bytes behind until the engine drops them; the lines that
// stay must keep their own bytes and be found by name afterwards.
TEST(IniDocumentRobustness, ManyRewritesKeepEveryOtherLine) {
    IniDocument ini = IniDocument::FromBytes("; head\r\n[A]\r\nKeep=1\r\nValue=0\r\n"
                                             "[B]\r\nOther=\"q\"\r\n");
    std::string last;
    for (int i = 0; i < 3000; ++i) {
        last = std::string(static_cast<std::size_t>(i % 40), 'x') + std::to_string(i);
        ini.WriteString("a", "VALUE", last);
        if (i % 500 == 0) {
            ini.WriteString("C", "Gone", "soon");
            ASSERT_TRUE(ini.EraseSection("c"));
        }
    }
    const std::string want =
        "; head\r\n[A]\r\nKeep=1\r\nValue=" + last + "\r\n[B]\r\nOther=\"q\"\r\n";
    EXPECT_EQ(ini.ToBytes(), want);
    EXPECT_EQ(ini.ReadString("A", "Keep", "?"), "1");
    EXPECT_EQ(ini.ReadString("b", "other", "?"), "q");
    EXPECT_TRUE(ini.DeleteKey("A", "Keep"));
    EXPECT_EQ(ini.ReadString("A", "Value", "?"), last);
    EXPECT_EQ(IniDocument::FromBytes(ini.ToBytes()).ReadString("A", "Value", "?"), last);
}

} // namespace
} // namespace sorvane
