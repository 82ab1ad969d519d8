// SPDX-License-Identifier: MIT
#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace sorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the bytes by value and moves them into the reader, so a test may pass a braced list or a
// buffer it still needs. The name "T.res" is what the error tests below expect to find in the
// ReadError.
BinaryReader Reader(Bytes b) {
    return BinaryReader(std::move(b), "T.res");
}

// WriteString with one argument writes the counted archive form; with a width as second argument
// it writes a fixed field instead, which is tested separately.
Bytes Archive(const std::string& utf8) {
    BinaryWriter w;
    w.WriteString(utf8);
    return w.Bytes();
}

TEST(BinaryReader, FixedAnsiFieldStopsAtFirstZeroOrTakesAllBytes) {
    // Two fields of 8 bytes each. In the first the text ends at index 2, so the 0x43 and 0x44
    // behind the zero are dropped but still consumed. The second has no zero at all, and its last
    // byte is text too.
    auto r = Reader({0x41, 0x42, 0, 0x43, 0x44, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 0xE9});
    EXPECT_EQ(r.ReadAnsiString(8), "AB");
    EXPECT_EQ(r.Position(), 8u);
    EXPECT_EQ(r.ReadAnsiString(8), "ABCDEFG\xC3\xA9"); // Windows-1252 e-acute
}

TEST(BinaryReader, FixedWideFieldConsumesItsWholeWidth) {
    // 261 UTF-16 units fill 522 bytes, and the two bytes added behind them hold a marker. It reads
    // back as 0x34 only if the reader skipped the whole field instead of stopping after the
    // terminator of "X".
    Bytes b(522 + 2, 0);
    b[0] = 'X';
    b[522] = 0x34;
    auto r = Reader(b);
    EXPECT_EQ(r.ReadString(261), "X");
    EXPECT_EQ(r.Position(), 522u);
    EXPECT_EQ(r.ReadInt16(), 0x34);
}

TEST(BinaryWriter, ArchiveStringForms) {
    // The length byte counts UTF-16 units, not bytes: "AB" has the count 2 followed by four bytes,
    // each unit low byte first.
    EXPECT_EQ(Archive("AB"), (Bytes{0xFF, 0xFE, 0xFF, 0x02, 0x41, 0, 0x42, 0}));
    EXPECT_EQ(Archive(""), (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
    // 300 does not fit the one-byte count, so that byte becomes 0xFF and a 16-bit count follows,
    // low byte first: 300 is 0x012C, stored as 2C 01.
    const Bytes long300 = Archive(std::string(300, 'x'));
    EXPECT_EQ(Bytes(long300.begin(), long300.begin() + 6),
              (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 1}));
    // A NUL ends the text.
    EXPECT_EQ(Archive(std::string("A\0B", 3)), (Bytes{0xFF, 0xFE, 0xFF, 0x01, 0x41, 0}));
}

TEST(BinaryWriter, ArchiveStringRoundTripsAtTheFormBoundary) {
    struct Case {
        std::size_t length;
        Bytes head;
    };
    // 254 is the longest text with a one-byte count, because 0xFF in that place announces the
    // 16-bit count. 255 therefore already needs the long form (FF 00), and 65533 (FD FF) is the
    // longest text accepted here.
    for (const Case& c :
         {Case{254, {0xFF, 0xFE, 0xFF, 0xFE}}, Case{255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
          Case{65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}}}) {
        const std::string text(c.length, 'q');
        const Bytes b = Archive(text);
        EXPECT_EQ(Bytes(b.begin(), b.begin() + static_cast<long>(c.head.size())), c.head)
            << c.length;
        auto r = Reader(b);
        EXPECT_EQ(r.ReadString(), text);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    BinaryWriter w;
    // One unit more is refused with an exception instead of being written with a count that a
    // reader would take for something else.
    EXPECT_THROW(w.WriteString(std::string(65534, 'q')), std::length_error);
}

TEST(BinaryReader, WideTextIsValidUtf8InBothForms) {
    // What the exports and the JSON output take as it stands: an unpaired surrogate (a name cut
    // inside a pair, or garbage) reads as one U+FFFD; a pair and plain text pass unchanged.
    struct Case {
        std::u16string stored;
        std::string read;
    };
    // The second case holds a low surrogate before a high one. In that order they are no pair, so
    // each gives its own U+FFFD. In the right order D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    const Case cases[] = {
        {{u'A', 0xD800, u'\x00e9', 0x20AC}, "A\uFFFD\u00E9\u20AC"},
        {{0xDC00, 0xD800}, "\uFFFD\uFFFD"},
        {{u'x', 0xD83D}, "x\uFFFD"},
        {{0xD83D, 0xDE00}, "\U0001F600"},
        {{u'A', u'B'}, "AB"},
    };
    for (const Case& c : cases) {
        BinaryWriter archive; // the FF FE FF counted form of the 2009 layout
        archive.Write(c.stored);
        auto r = Reader(archive.Bytes());
        EXPECT_EQ(r.ReadString(), c.read);

        Bytes fixed(2 * 8, 0); // the fixed-width field of the older layouts
        // Each unit is split low byte first, so 0x20AC becomes AC 20. The longest case has four
        // units in a field of eight, which leaves zeros to end the text.
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            fixed[2 * i] = static_cast<std::uint8_t>(c.stored[i] & 0xFF);
            fixed[2 * i + 1] = static_cast<std::uint8_t>(c.stored[i] >> 8);
        }
        auto f = Reader(fixed);
        EXPECT_EQ(f.ReadString(8), c.read);
    }
}

TEST(BinaryWriter, FixedFieldsArePaddedOrCut) {
    BinaryWriter w;
    // The width counts UTF-16 units for WriteString and bytes for WriteAnsiString, so the four
    // fields take 8 + 8 + 2 + 3 = 21 bytes. A text that is cut gets no terminator: "ABCDEF" fills
    // its field with "ABCD".
    w.WriteString("ABCDEF", 4);
    w.WriteString("AB", 4);
    w.WriteAnsiString("ABC", 2);
    w.WriteAnsiString("A", 3);
    EXPECT_EQ(w.Bytes(), (Bytes{'A', 0, 'B', 0, 'C', 0,   'D', 0,   'A', 0, 'B',
                                0,   0, 0,   0, 0,   'A', 'B', 'A', 0,   0}));
}

TEST(BinaryWriter, NumbersAreLittleEndianAndCountedStringsCarryALength) {
    BinaryWriter w;
    w.Write(std::int16_t{-2});
    w.Write(std::uint32_t{0x01020304});
    w.Write(1.0);
    // The count is taken after conversion to Windows-1252: the three UTF-8 bytes become E9 and
    // 'z', so the stored length is 2.
    w.WriteAnsiString("\xC3\xA9z");
    EXPECT_EQ(w.Bytes(),
              (Bytes{0xFE, 0xFF, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 2, 0, 0xE9, 'z'}));
    auto r = Reader(w.Bytes());
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadUInt32(), 0x01020304u);
    EXPECT_EQ(r.ReadDouble(), 1.0);
    EXPECT_EQ(r.ReadAnsiString(), "\xC3\xA9z");
}

TEST(BinaryReader, AFixedWideFieldEndsAtItsFirstZeroWhateverFollows) {
    // ASCII text, its end, then what an older program left in the rest of the field.
    const Bytes fixed = {'A', 0, 'B', 0, 0, 0, 0x00, 0xD8, 0xE9, 0x00, 0, 0};
    // The unit behind the terminator is 0xD800, an unpaired surrogate. A decoder that looked at
    // the whole field would add a U+FFFD to "AB" or lose its fast path for plain ASCII.
    auto f = Reader(fixed);
    EXPECT_EQ(f.ReadString(6), "AB");
    EXPECT_EQ(f.Position(), 12u);
}

TEST(BinaryReader, AMovedReaderReadsOnFromTheSameBytes) {
    // Every kind of buffer the reader can own (files read into the thread's reused buffer, two of
    // them alive at once); the move happens in the middle of the data.
    const Bytes bytes = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 9};
    test::ScratchDir dir;
    platform::WriteFileAtomically(dir / "T.res", bytes);
    std::vector<BinaryReader> readers;
    readers.push_back(BinaryReader(bytes, "T.res"));
    readers.push_back(BinaryReader(platform::FileBytes(bytes.begin(), bytes.end()), "T.res"));
    readers.push_back(BinaryReader::FromFile(dir / "T.res"));
    readers.push_back(BinaryReader::FromFile(dir / "T.res"));
    // The 13 bytes are two 16-bit numbers, a double and one byte. The first number is read before
    // the move, so the 2 that follows shows that the position moved along with the buffer.
    for (BinaryReader& original : readers) {
        EXPECT_EQ(original.ReadInt16(), 1);
        BinaryReader moved = std::move(original);
        EXPECT_EQ(moved.ReadInt16(), 2);
        EXPECT_EQ(moved.ReadDouble(), 1.0);
        EXPECT_EQ(moved.ReadByte(), 9);
        EXPECT_EQ(moved.Size(), bytes.size());
        // All 13 bytes are used up by now; the moved reader must know its end as well as its
        // position.
        EXPECT_THROW(moved.ReadByte(), ReadError);
    }
}

TEST(BinaryReader, GetSizeLeavesThePositionAlone) {
    auto r = Reader({1, 0, 2, 0, 3, 0});
    r.ReadInt16();
    // The size is that of all the data, 6, not of the 4 bytes still unread.
    EXPECT_EQ(r.GetSize(), 6);
    EXPECT_EQ(r.ReadInt16(), 2);
}

TEST(BinaryReader, ReadsPastTheEndRaiseReadErrorWithFileAndOffset) {
    auto r = Reader({1, 2, 3});
    // One byte is consumed first so that the offset in the error, 1, can be told from 0 and from
    // the end at 3. It is where the failed read began.
    r.ReadByte();
    try {
        r.ReadInt32();
        FAIL() << "no error";
    } catch (const ReadError& e) {
        EXPECT_EQ(e.file(), "T.res");
        EXPECT_EQ(e.offset(), 1u);
        EXPECT_NE(std::string(e.what()).find("T.res: "), std::string::npos);
    }
    EXPECT_EQ(r.Position(), 1u); // the failed read consumed nothing
    // Seeking beyond the 3 bytes raises the error at once instead of leaving a position outside
    // the data for the next read.
    EXPECT_THROW(r.Seek(4), ReadError);
}

TEST(BinaryReader, ArchiveStringLongerThanTheDataFailsBeforeAllocating) {
    // Claims 65000 characters, holds one.
    auto r = Reader({0xFF, 0xFE, 0xFF, 0xFF, 0xE8, 0xFD, 0x41, 0});
    // E8 FD is 0xFDE8 = 65000, which would need 130000 bytes where 2 remain. Offset 6 is the first
    // character, behind the three marker bytes, the 0xFF and the 16-bit count.
    try {
        r.ReadString();
        FAIL() << "no error";
    } catch (const ReadError& e) {
        EXPECT_EQ(e.offset(), 6u);
        EXPECT_NE(std::string(e.what()).find("65000"), std::string::npos);
    }
}

TEST(BinaryReader, HugeCountIsRefusedAgainstTheRemainingBytes) {
    auto r = Reader(Bytes(100, 0));
    const auto start = std::chrono::steady_clock::now();
    // 2,000,000,000 times 194 is 388,000,000,000, which does not fit in 32 bits; the check must
    // not wrap round to a small number that passes. Zero and negative counts claim no elements and
    // are let through.
    EXPECT_THROW(r.RequireElements(2000000000, 194, 10, "alternate hits"), ReadError);
    EXPECT_NO_THROW(r.RequireElements(0, 194, 10, "alternate hits"));
    EXPECT_NO_THROW(r.RequireElements(-5, 194, 10, "alternate hits"));
    // The time limit would catch a check that allocates or loops over the claimed count before
    // refusing it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

} // namespace
} // namespace sorvane
