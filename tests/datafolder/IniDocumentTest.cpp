// SPDX-License-Identifier: MIT
#include "datafolder/IniFile.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace sorvane {
namespace {

using test::ReadText;
using test::ScratchDir;
using test::WriteText;

// A small file in the shape ChemStation writes: CR LF, a comment, a blank line, a duplicate
// section and key, a quoted value, Windows-1252 text and the empty section at the end.
const std::string kSample = "; written by the instrument\r\n"
                            "[POSTRUN]\r\n"
                            "SampleAmount = 2.5 \r\n"
                            "Miscinfo=\"  quoted  \"\r\n"
                            "Multiplier=1,5\r\n"
                            "Operator=Ren\xE9\r\n"
                            "\r\n"
                            "[Sequence]\r\n"
                            "ALS_Bottle=23\r\n"
                            "als_bottle=99\r\n"
                            "_methpath$=C:\\MSDCHEM\\1\\METHODS\\\r\n"
                            "Level_ID=\r\n"
                            "[sequence]\r\n"
                            "RunType=never seen\r\n"
                            "[]\r\n"
                            "CI=NO_FCB\r\n";

// Looks up names in other cases and with spaces around them. Where a section or key occurs twice
// the first one counts, so RunType, which stands only in the second [sequence], is not found and
// gives the default.
TEST(IniRead, FollowsTheProfileRules) {
    const IniDocument ini = IniDocument::FromBytes(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"postrun", "SAMPLEAMOUNT", "2.5"},    // names ignore case, values trimmed
        {"POSTRUN", "Miscinfo", "  quoted  "}, // quotes dropped, inside kept
        {"POSTRUN", "Operator", "Ren\u00E9"},  // Windows-1252 read as UTF-8
        {" Sequence ", " ALS_Bottle ", "23"},  // the first key wins
        {"Sequence", "_methpath$", "C:\\MSDCHEM\\1\\METHODS\\"},
        {"Sequence", "Level_ID", ""},     // present and empty
        {"Sequence", "RunType", "<def>"}, // only in the second [sequence]
        {"", "CI", "NO_FCB"},             // the empty section
        {"POSTRUN", "; written by the instrument", "<def>"},
        {"Missing", "Key", "<def>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected)
            << "[" << c.section << "] " << c.key;
    }
    // Existence is separate from content: Level_ID is there with an empty value, which a read with
    // an empty default could not tell from a missing key.
    EXPECT_TRUE(ini.ValueExists("sequence", "level_id"));
    EXPECT_FALSE(ini.ValueExists("Sequence", "RunType"));
    // Repeated sections are listed once, in the spelling of the first, and the empty name counts
    // as a section.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"POSTRUN", "Sequence", ""}));
    // The second als_bottle is left out, so the list holds just the keys that a read can reach.
    EXPECT_EQ(ini.ReadSection("SEQUENCE"),
              (std::vector<std::string>{"ALS_Bottle", "_methpath$", "Level_ID"}));
}

TEST(IniRead, NumbersFallBackToTheDefault) {
    const IniDocument ini = IniDocument::FromBytes(kSample);
    EXPECT_EQ(ini.ReadInteger("Sequence", "ALS_Bottle", 0), 23);
    // The default differs from what a partial parse would give: reading "2.5" as 2 would show up
    // here.
    EXPECT_EQ(ini.ReadInteger("POSTRUN", "SampleAmount", -1), -1); // not an integer
    EXPECT_EQ(ini.ReadInteger("Sequence", "Level_ID", 7), 7);      // empty
    EXPECT_DOUBLE_EQ(ini.ReadFloat("POSTRUN", "SampleAmount", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("POSTRUN", "Multiplier", 9), 9); // comma with a point locale
    // With a comma as the separator "1,5" becomes 1.5, while "2.5" is still read with its point.
    // Files written under either setting therefore stay readable.
    platform::RegionalSettings comma;
    comma.decimalSeparator = ',';
    EXPECT_DOUBLE_EQ(ini.ReadFloat("POSTRUN", "Multiplier", 9, comma), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("POSTRUN", "SampleAmount", 9, comma), 2.5); // point always
    // 23 reads as true, so the test is for nonzero and not for exactly 1.
    EXPECT_TRUE(ini.ReadBool("Sequence", "ALS_Bottle", false));
    EXPECT_TRUE(ini.ReadBool("Sequence", "Missing", true));
}

// A number must fill the whole text apart from outer spaces; "12abc" is refused rather than cut to
// 12. 2147483648 is one more than a 32-bit integer holds, so it parses only as a real, and 1e999
// is beyond a double and parses as neither.
TEST(IniRead, NumberParsersAcceptWholeNumbersOnly) {
    struct Case {
        const char* text;
        // An empty optional means refused, which keeps a failed parse apart from a parsed 0.
        std::optional<std::int32_t> integer;
        std::optional<double> real;
    };
    const Case cases[] = {
        {"42", 42, 42.0},
        {" -7 ", -7, -7.0},
        {"+3", 3, 3.0},
        {"5.81E-06", {}, 5.81e-6},
        {".5", {}, 0.5},
        {"5.", {}, 5.0},
        {"12abc", {}, {}},
        {"", {}, {}},
        {"2147483648", {}, 2147483648.0},
        {"1e", {}, {}},
        {"-", {}, {}},
        {"1e999", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIniInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(ParseIniFloat(c.text), c.real) << c.text;
    }
}

// Each case makes one write to a fresh copy of the sample and compares the whole file, so a change
// to any other byte fails. The expected text is the sample with one passage replaced, which also
// fixes where new keys and sections go.
TEST(IniWrite, ChangesOnlyTheLineItTouches) {
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string from; // replaced in kSample by `to`
        std::string to;
    };
    // A rewrite keeps everything up to the '=' and replaces the rest of the line: "SampleAmount =
    // 2.5 " becomes "SampleAmount =3", losing the space after the sign and the one at the end.
    const Case cases[] = {
        {"existing key keeps its spelling", "sequence", "als_bottle", "7", "ALS_Bottle=23\r\n",
         "ALS_Bottle=7\r\n"},
        {"spaces before '=' stay", "POSTRUN", "sampleamount", "3", "SampleAmount = 2.5 \r\n",
         "SampleAmount =3\r\n"},
        {"new key after the last non-blank line", "POSTRUN", "Comment", "ok",
         "Operator=Ren\xE9\r\n\r\n", "Operator=Ren\xE9\r\nComment=ok\r\n\r\n"},
        {"new key in the first of two sections", "SEQUENCE", "RunType", "QC",
         "Level_ID=\r\n[sequence]", "Level_ID=\r\nRunType=QC\r\n[sequence]"},
        {"new key in the empty section", "", "Gauge", "x", "CI=NO_FCB\r\n",
         "CI=NO_FCB\r\nGauge=x\r\n"},
        {"new section at the end", "Review", "Reject", "1", "CI=NO_FCB\r\n",
         "CI=NO_FCB\r\n[Review]\r\nReject=1\r\n"},
        {"UTF-8 value stored in the code page", "Review", "Comment", "caf\u00E9 \u20AC",
         "CI=NO_FCB\r\n", "CI=NO_FCB\r\n[Review]\r\nComment=caf\xE9 \x80\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument ini = IniDocument::FromBytes(kSample);
        ini.WriteString(c.section, c.key, c.value);
        std::string expected = kSample;
        // This finds the first match, so a case's `from` text has to be unique in the sample or
        // begin at the place meant.
        const auto at = expected.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        expected.replace(at, c.from.size(), c.to);
        EXPECT_EQ(ini.ToBytes(), expected) << c.what;
        // Reading through a newly parsed document shows that the bytes themselves carry the value,
        // including the one stored in the code page and turned back into UTF-8.
        EXPECT_EQ(IniDocument::FromBytes(ini.ToBytes()).ReadString(c.section, c.key, "?"), c.value)
            << c.what;
    }
}

// The last line "x=1" has no line end, so one must be added before "y=2"; otherwise the two would
// run together as "x=1y=2". The new lines use LF because the file does.
TEST(IniWrite, EndsAnUnterminatedLastLineAndFollowsTheFileLineEnds) {
    IniDocument lf = IniDocument::FromBytes("[A]\nx=1");
    lf.WriteString("A", "y", "2");
    lf.WriteString("B", "z", "3");
    EXPECT_EQ(lf.ToBytes(), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    // With no line to copy the style from, CR LF is used.
    IniDocument empty;
    empty.WriteString("Progress", "Abort", "1");
    EXPECT_EQ(empty.ToBytes(), "[Progress]\r\nAbort=1\r\n");
}

// Each of these would be read back as something else: a line break in a value starts a new line,
// ']' ends a section name early, '=' splits a key, and a key starting with '[' or ';' turns into a
// header or a comment.
TEST(IniWrite, RefusesWhatWouldAddLinesOfItsOwn) {
    struct Case {
        const char* section;
        const char* key;
        // A std::string, because one value contains a NUL, at which a C string would end.
        std::string value;
    };
    const Case cases[] = {
        {"Review", "Comment", "fine\r\n[Sequence]\r\nRunType=Blank"},
        {"Review", "Comment", "one\ntwo"},
        {"Review", "Comment", "cr\ronly"},
        {"Review", "Comment", std::string("nul\0x", 5)},
        {"Rev]iew", "Comment", "x"},
        {"Review\n", "Comment", "x"},
        {"Review", "Com=ment", "x"},
        {"Review", "[Sequence]", "x"},
        {"Review", ";c", "x"},
        {"Review", " ", "x"},
    };
    for (const Case& c : cases) {
        IniDocument ini = IniDocument::FromBytes(kSample);
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), IniError)
            << c.section << "/" << c.key;
        // The check comes before any change, so a refused write leaves no new section header
        // behind.
        EXPECT_EQ(ini.ToBytes(), kSample);
    }
}

// The section-at-a-time read and write (used for column files) must give exactly what one call
// per key gives: the same values, the same bytes, in every kind of section and file.
TEST(IniWrite, OneSectionAtATimeEqualsOneKeyAtATime) {
    // The length is passed because the text holds zero bytes. The literal is split before the 1
    // because "\01" would be read as a single octal escape.
    const std::string utf16 = std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0"
                                          "1\0",
                                          17);
    struct Case {
        const char* what;
        std::string text;
        const char* section;
    };
    const Case cases[] = {
        {"existing keys, one repeated in another spelling", kSample, "sequence"},
        {"section that occurs twice", kSample, "SEQUENCE"},
        {"new section", kSample, "Review"},
        {"the empty section", kSample, ""},
        {"unterminated last line, LF ends", "[A]\nx=1", "A"},
        {"empty text", "", "Progress"},
        {"UTF-16 text", utf16, "a"},
    };
    // "New" and "new" name the same key. The second pair must find the line that the first has
    // just added and overwrite it, leaving New=m and no extra line.
    const IniDocument::KeyValue writes[] = {
        {"ALS_Bottle", "5"}, {"Level_ID", ""}, {"x", "caf\u00E9"}, {"New", "n"}, {"new", "m"}};
    // The spellings differ from those written, and "none" is never written, so its result must
    // stay empty before and after.
    const std::array<std::string_view, 5> keys = {"als_bottle", "LEVEL_ID", "x", "NEW", "none"};
    for (const Case& c : cases) {
        IniDocument each = IniDocument::FromBytes(c.text);
        IniDocument one = IniDocument::FromBytes(c.text);
        std::array<std::optional<std::string>, keys.size()> found;
        // Results land at the index of their key, whatever the order of the lines in the file.
        each.FindEach(c.section, keys, found);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(found[k], one.Find(c.section, keys[k])) << c.what << " " << keys[k];
        }
        each.WriteEach(c.section, {writes[0], writes[1], writes[2], writes[3], writes[4]});
        for (const IniDocument::KeyValue& w : writes) {
            one.WriteString(c.section, w.key, w.value);
        }
        EXPECT_EQ(each.ToBytes(), one.ToBytes()) << c.what;
        // Asking again on the same object checks that the batch write left its view of the lines
        // in step with the bytes, and that old results are overwritten.
        each.FindEach(c.section, keys, found);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(found[k], one.Find(c.section, keys[k])) << c.what << " " << keys[k];
        }
    }
    // A refused pair anywhere in the list writes none of the others.
    IniDocument ini = IniDocument::FromBytes(kSample);
    // The first pair is valid by itself. It is not written because the whole list is checked
    // before the first change.
    EXPECT_THROW(ini.WriteEach("Review", {{"Reject", "1"}, {"Comment", "two\nlines"}}), IniError);
    EXPECT_EQ(ini.ToBytes(), kSample);
}

TEST(IniWrite, RefusesTextTheAnsiFileCannotHoldExactly) {
    // A fullwidth bracket written as ']' would end the section name; a character written as
    // '?' would name another key or change the value.  A UTF-16 file holds all of them.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Review", "Comment", "\u4E2D\u6587"},
        {"Rev\uFF3Diew", "Comment", "x"},
        {"Review", "Com\uFF1Dment", "x"},
        {"Review", "Comment", "say \uFF02hi\uFF02"},
    };
    for (const Case& c : cases) {
        IniDocument ini = IniDocument::FromBytes(kSample);
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "accepted " << c.section << "/" << c.key;
        } catch (const IniError& e) {
            // The other refusals throw IniError too, so the message is what proves the reason was
            // the code page.
            EXPECT_NE(std::string(e.what()).find("ANSI code page"), std::string::npos);
        }
        EXPECT_EQ(ini.ToBytes(), kSample);
        // A byte order mark alone is enough to make an empty document UTF-16, which can store all
        // four cases.
        IniDocument wide = IniDocument::FromBytes(std::string("\xFF\xFE", 2));
        wide.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(wide.ReadString(c.section, c.key, ""), c.value);
    }
}

// Deleting takes away the first match only, which uncovers the duplicate behind it. The order of
// the steps matters: the second [sequence] can be read only once the first has been erased.
TEST(IniWrite, DeletesKeysAndSections) {
    IniDocument ini = IniDocument::FromBytes(kSample);
    EXPECT_TRUE(ini.DeleteKey("Sequence", "ALS_BOTTLE"));
    EXPECT_EQ(ini.ReadString("Sequence", "ALS_Bottle", "?"), "99"); // the duplicate comes through
    EXPECT_TRUE(ini.EraseSection("SEQUENCE"));
    EXPECT_EQ(ini.ReadString("Sequence", "RunType", "?"), "never seen"); // the second one
    // A key that is not there is reported by the result, not by an exception.
    EXPECT_FALSE(ini.DeleteKey("Missing", "x"));
    EXPECT_EQ(ini.ReadString("", "CI", "?"), "NO_FCB");
}

// Writes each code unit low byte first, so U+4E2D becomes 2D 4E. The optional mark FF FE is what
// tells the reader the encoding.
std::string Utf16Le(std::u16string_view text, bool bom) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (const char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST(IniEncoding, Utf16FileKeepsItsByteOrderMarkAndUnits) {
    const std::string bytes = Utf16Le(u"[Review]\r\nComment=\u00E9t\u00E9 \u4E2D\r\n", true);
    IniDocument ini = IniDocument::FromBytes(bytes);
    EXPECT_EQ(ini.TextEncoding(), IniDocument::Encoding::Utf16LE);
    EXPECT_EQ(ini.ReadString("review", "comment", ""), "\u00E9t\u00E9 \u4E2D");
    EXPECT_EQ(ini.ToBytes(), bytes);
    ini.WriteString("Review", "Comment", "\u20AC");
    ini.WriteString("Review", "Reject", "1");
    // Both writes must come out in two-byte units, line ends included; a single one-byte insertion
    // would shift all that follows.
    EXPECT_EQ(ini.ToBytes(), Utf16Le(u"[Review]\r\nComment=\u20AC\r\nReject=1\r\n", true));
}

TEST(IniEncoding, Utf8ByteOrderMarkIsNotPartOfTheFirstSection) {
    IniDocument ini = IniDocument::FromBytes("\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "\u00E9");
    ini.WriteString("A", "k", "\u20AC");
    // The mark stays in front and the euro sign is stored as the three UTF-8 bytes E2 82 AC, where
    // the code page file above uses the single byte 80.
    EXPECT_EQ(ini.ToBytes(), "\xEF\xBB\xBF[A]\r\nk=\xE2\x82\xAC\r\n");
}

TEST(IniEncoding, InvalidUtf8ReadsAsTheReplacementCharacter) {
    // Four invalid bytes give two replacement characters: FF is one, and ED A0 80, the UTF-8 shape
    // of the surrogate D800, counts as one unit. The literal is split because "\x80b" would be
    // read as one longer hex escape.
    const IniDocument ini = IniDocument::FromBytes("\xEF\xBB\xBF[A]\r\nk=a\xFF\xED\xA0\x80"
                                                   "b\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "a\uFFFD\uFFFDb");
    const IniDocument wide =
        IniDocument::FromBytes(std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x00\xD8x\0", 18));
    // The high surrogate D800 has no partner, so it alone is replaced and the 'x' after it is
    // kept.
    EXPECT_EQ(wide.ReadString("A", "k", ""), "\uFFFDx");
}

TEST(IniParse, GarbageRoundTripsAndStaysUsable) {
    // Every byte value, unbalanced brackets, lone CRs, an odd UTF-16 tail, many sections.
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        // 7919 is odd, so 256 steps in a row give all 256 byte values. The largest product, 199999
        // * 7919, still fits a 32-bit int.
        garbage += static_cast<char>((i * 7919) % 256);
        if (i % 97 == 0) {
            garbage += "[\r=]\n";
        }
    }
    // The second sample ends in a CR without its high byte; the last two are 100000 empty lines
    // and one line of 100000 brackets.
    const std::string samples[] = {garbage, std::string("\xFF\xFE[\0A\0]\0\r", 9),
                                   std::string(100000, '\n'), std::string(100000, '[')};
    for (const std::string& s : samples) {
        IniDocument ini = IniDocument::FromBytes(s);
        // Compared before the write, since parsing alone must not tidy up anything.
        EXPECT_EQ(ini.ToBytes(), s);
        ini.WriteString("New", "Key", "v");
        EXPECT_EQ(ini.ReadString("new", "key", ""), "v");
    }
}

// ---- the file objects ----

TEST(IniFiles, DirectWriterChangesTheFileAtOnceAndKeepsOtherWriters) {
    const ScratchDir dir;
    const std::string path = dir / "PRE_POST.INI";
    WriteText(path, kSample);
    // This object works on the file at each call and keeps no copy of its own, which is why the
    // outside change below is not lost.
    TIniFile ini(path);
    ini.WriteString("Review", "Comment", "first");
    // Another program changes the file between two writes: its line survives.
    WriteText(path, ReadText(path) + "Added=by ChemStation\r\n");
    ini.WriteString("Sequence", "RunType", "QC");
    // Created after the writes, because the memory version reads the file when it is constructed.
    const TMemIniFile mem(path);
    EXPECT_EQ(mem.ReadString("Review", "Comment", ""), "first");
    EXPECT_EQ(mem.ReadString("Review", "Added", ""), "by ChemStation");
    EXPECT_EQ(mem.ReadString("Sequence", "RunType", ""), "QC");
    EXPECT_EQ(ini.ReadInteger("Sequence", "ALS_Bottle", 0), 23);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "PRE_POST.INI"); // no temporary file left behind
    }
}

TEST(IniFiles, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite) {
    const ScratchDir dir;
    const std::string path = dir / "new.inf";
    // A file that does not exist is treated as an empty one, not as an error.
    EXPECT_TRUE(TMemIniFile(path).ReadSections().empty());
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("1:Benzene", "Comment", "def"), "def");
    ini.WriteString("1:Benzene", "Comment", "ok");
    EXPECT_EQ(ReadText(path), "[1:Benzene]\r\nComment=ok\r\n");
}

TEST(IniFiles, FailuresNameTheFileAndChangeNothing) {
    const ScratchDir dir;
    const std::string path = dir / "PRE_POST.INI";
    WriteText(path, kSample);
    TIniFile ini(path);
    try {
        ini.WriteString("Review", "Comment", "a\r\nb");
        FAIL() << "a value with a line break was written";
    } catch (const IniError& e) {
        // The file object has to add the name, since a document built from bytes has no path to
        // report.
        EXPECT_NE(std::string(e.what()).find("PRE_POST.INI"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadText(path), kSample);

    const std::string big = dir / "big.ini";
    // One byte over the limit, the smallest size that must be refused.
    WriteText(big, std::string(kMaxIniFileBytes + 1, 'x'));
    EXPECT_THROW(TMemIniFile{big}, platform::FileError);
    // A write to the oversized file has to fail, since going on from an empty text would replace
    // its content. A direct read falls back to the default instead.
    EXPECT_THROW(TIniFile(big).WriteString("A", "b", "c"), platform::FileError);
    EXPECT_EQ(TIniFile(big).ReadString("A", "b", "def"), "def");
    EXPECT_EQ(std::filesystem::file_size(big), kMaxIniFileBytes + 1);

    // The write does not create the folder.
    EXPECT_THROW(TIniFile(dir / "no-such-folder/x.ini").WriteString("A", "b", "c"),
                 platform::FileError);
    // Without a path there is nowhere to save, which is reported as an IniError because no file
    // was touched.
    EXPECT_THROW(TMemIniFile().UpdateFile(), IniError);
}

TEST(IniFiles, MemoryCopySavesInOneStep) {
    const ScratchDir dir;
    const std::string path = dir / "Default.col";
    WriteText(path, "[0]\r\nName=AcqTime\r\nExtra=kept\r\n");
    TMemIniFile mem(path);
    mem.WriteString("0", "Caption", "Acquired");
    mem.WriteString("1", "Name", "SampleName");
    EXPECT_EQ(ReadText(path), "[0]\r\nName=AcqTime\r\nExtra=kept\r\n"); // not yet saved
    mem.UpdateFile();
    // Caption joins the end of [0] and [1] follows it. Extra, which was never asked for, is saved
    // as well.
    EXPECT_EQ(
        ReadText(path),
        "[0]\r\nName=AcqTime\r\nExtra=kept\r\nCaption=Acquired\r\n[1]\r\nName=SampleName\r\n");
}

TEST(IniRealData, WritingAKeyChangesExactlyThatLine) {
    SORVANE_REQUIRE_REALDATA(realdata);
    int files = 0;
    for (const auto& folder : std::filesystem::directory_iterator(realdata)) {
        const auto source = folder.path() / "PRE_POST.INI";
        if (!std::filesystem::is_regular_file(source)) {
            continue;
        }
        ++files;
        const std::string original = ReadText(source.string());
        // A fresh folder for each source file, so the writes go to a copy and the source is never
        // changed.
        const ScratchDir dir;
        const std::string copy = dir / "PRE_POST.INI";
        std::filesystem::copy_file(source, copy);
        // The shared real files are read-only, and a read-only file is never replaced.
        std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        TIniFile ini(copy);

        ini.WriteString("Sequence", "RunType", "Reviewed");
        std::string expected = original;
        // The leading line break ties the match to the start of a line, so a longer name ending in
        // RunType does not count. The first such line in the file must be the one in [Sequence].
        const auto at = expected.find("\r\nRunType=");
        ASSERT_NE(at, std::string::npos) << source;
        // Starts after the two characters of the break just found; from `at` itself the search
        // would return that same break.
        const auto end = expected.find("\r\n", at + 2);
        expected.replace(at, end - at, "\r\nRunType=Reviewed");
        EXPECT_EQ(ReadText(copy), expected) << source;

        ini.WriteString("Review", "Reject", "1");
        // Holds as long as the file has no [Review] section yet and its last line is terminated;
        // otherwise the key or a line end would go elsewhere.
        expected += "[Review]\r\nReject=1\r\n";
        EXPECT_EQ(ReadText(copy), expected) << source;

        const TMemIniFile mem(copy);
        EXPECT_EQ(mem.ReadString("Sequence", "RunType", ""), "Reviewed");
        EXPECT_EQ(mem.ReadString("Sequence", "_methpath$", ""), "C:\\MSDCHEM\\1\\METHODS\\");
        EXPECT_EQ(mem.ToBytes(), expected);
    }
    // Without this the test would pass when no folder held a file to check.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace sorvane
