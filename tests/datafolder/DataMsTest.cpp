// SPDX-License-Identifier: MIT
// The MS data file reader against small files built with DataMsWriter.
#include "datafolder/DataMs.h"
#include "fixtures/DataMsWriter.h"
#include "formats/ReadError.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvane {
namespace {

using fixtures::DataMsMassOrder;
using fixtures::DataMsPoint;
using fixtures::DataMsWriter;

// Loads a file image from memory, so no disk file is needed. The bytes come by value, which leaves
// the caller's own copy intact; the name is the prefix that error messages carry, as in "DATA.MS:
// scan 1: ".
TDataMs LoadBytes(std::vector<std::uint8_t> bytes, const std::string& name = "DATA.MS") {
    TDataMs ms(name);
    ms.LoadFromBytes(std::move(bytes));
    return ms;
}

TDataMs LoadWriter(const DataMsWriter& w) {
    return LoadBytes(w.Bytes());
}

// Overwrites four bytes with v, high byte first: 0x00100000 at 260 puts 00 10 00 00 in bytes 260
// to 263. The vector is not grown and the index is not checked, so at + 3 must lie inside it.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// Scans at the given times, each with one point at m/z 69 of abundance 100 * (index + 1).
DataMsWriter ScansAt(const std::vector<std::uint32_t>& times) {
    DataMsWriter w;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Masses are passed in twentieths of a unit: 1380 / 20 = 69.0.
        w.AddScan(times[i], {{1380, static_cast<std::uint32_t>(100 * (i + 1))}});
    }
    return w;
}

// The top two bits are the exponent and the low 14 the mantissa. 0x4123 has exponent 1 and
// mantissa 0x123 = 291, so 291 * 8 = 2328. One value can have two packed forms: 0x0918 is also
// 2328, with exponent 0.
TEST(DataMsAbundance, UnpacksMantissaTimesEightToTheExponent) {
    const struct {
        std::uint16_t packed;
        std::uint32_t value;
    } cases[] = {{0x4123, 2328},  {0xC001, 512}, {0x0918, 2328},   {0x0000, 0},
                 {0x3FFF, 16383}, {0x8001, 64},  {0xFFFF, 8388096}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDataMs::ExpandedAbundance(c.packed), c.value) << std::hex << c.packed;
    }
}

// Packing takes the smallest exponent whose mantissa fits 14 bits and drops the remainder. 100000
// / 8 = 12500 = 0x30D4, and exponent 1 adds 0x4000, giving 0x70D4. 16391 / 8 is cut to 2048, so it
// packs like 16384.
TEST(DataMsAbundance, PacksRoundingDown) {
    const struct {
        std::uint32_t value;
        std::uint16_t packed;
    } cases[] = {{2328, 0x0918},  {100000, 0x70D4}, {16383, 0x3FFF},
                 {16384, 0x4800}, {16391, 0x4800},  {8388096, 0xFFFF},
                 {0, 0x0000},     {9000000, 0xFFFF}}; // beyond the largest packed value: clamped
    for (const auto& c : cases) {
        EXPECT_EQ(TDataMs::CompressAbundance(c.value), c.packed) << c.value;
    }
    // Only values that divide evenly by their power of eight survive the round trip; 131064 is
    // 16383 * 8 and 1048512 is 16383 * 64, the largest mantissa at exponents 1 and 2.
    for (std::uint32_t v : {1u, 777u, 16383u, 131064u, 1048512u}) {
        EXPECT_EQ(TDataMs::ExpandedAbundance(TDataMs::CompressAbundance(v)), v) << v;
    }
}

TEST(DataMsHeader, ReadsTextsUpToTheFirstZeroTrimmedAndConverted) {
    DataMsWriter w;
    w.texts.sampleName = "  Sample 31  ";
    w.texts.miscInfo = "caf\xE9";
    w.texts.user = "HZP";
    w.texts.acqMethod = "FIEHN_PNNL         ";
    w.texts.dateTime = "27 Jan 11  10:25 pm";
    TDataMs ms = LoadWriter(w);
    EXPECT_EQ(ms.SampleName(), "Sample 31");
    EXPECT_EQ(ms.MiscInfo(), "caf\xC3\xA9");
    EXPECT_EQ(ms.User(), "HZP");
    EXPECT_EQ(ms.AcqMethod(), "FIEHN_PNNL");
    EXPECT_EQ(ms.AcqTimeText(), "27 Jan 11  10:25 pm");
    // A loaded file without scans counts 0; -1 is kept for an object that has loaded nothing.
    EXPECT_EQ(ms.NumSpectra(), 0);
}

TEST(DataMsHeader, FullFieldStopsAtItsWidthAndLengthByteIsIgnored) {
    DataMsWriter w;
    // 61 characters fill the field and leave no room for a closing zero, so the reader has to stop
    // at the width.
    w.texts.sampleName = std::string(61, 'A');
    w.texts.miscInfo = "next";
    auto bytes = w.Bytes();
    bytes[148] = 0; // the length byte of User says empty; the characters count
    bytes[149] = 'X';
    TDataMs ms = LoadBytes(bytes);
    EXPECT_EQ(ms.SampleName(), std::string(61, 'A'));
    EXPECT_EQ(ms.User(), "X");
}

TEST(DataMsHeader, AcqTimeParsesTheTextElseTakesTheFileTime) {
    test::ScratchDir dir;
    const std::string path = dir / "DATA.MS";
    const struct {
        const char* text;
        bool parses;
        DateTimeParts parts;
    } cases[] = {
        {"27 Jan 11  10:25 pm", true, {2011, 1, 27, 22, 25, 0, 0}},
        {"Thu Mar 05 14:22:31 2009", true, {2009, 3, 5, 14, 22, 31, 0}},
        {"not a time", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        DataMsWriter w;
        w.texts.dateTime = c.text;
        // Each case rewrites the same path before loading, so the fallback time compared below is
        // that of this very write.
        w.Write(path);
        TDataMs ms(path);
        ms.Load();
        const TDateTime expected =
            c.parses ? *platform::TryEncodeDateTime(c.parts) : platform::LastWriteTimeLocal(path);
        // Guards the comparison: without it, two failed lookups that both gave 0 would pass as
        // equal.
        EXPECT_NE(expected, 0.0);
        EXPECT_DOUBLE_EQ(ms.AcqTime(), expected) << c.text;
    }
}

TEST(DataMsHeader, EmptyBeforeLoading) {
    TDataMs ms("never.ms");
    EXPECT_EQ(ms.NumSpectra(), -1);
    EXPECT_EQ(ms.SampleName(), "");
    // A search with nothing to search answers -1, while access by index throws.
    EXPECT_EQ(ms.GetNearestScan(1000), -1);
    EXPECT_THROW(ms.RetTime(0), std::out_of_range);
}

TEST(DataMsLoad, ReadsDirectoryAndSpectra) {
    DataMsWriter w;
    // Points go in from low to high mass, the reverse of the order they are read back in. The
    // total signal is their sum, 500 + 7 = 507.
    w.AddScan(1000, {{1380, 500}, {2000, 7}});
    w.AddScan(1500, {});
    TDataMs ms = LoadWriter(w);
    ASSERT_EQ(ms.NumSpectra(), 2);
    EXPECT_EQ(ms.RetTime(1), 1500u);
    EXPECT_EQ(ms.TotalSignal(0), 507u);
    EXPECT_EQ(ms.TotalSignal(1), 0u);
    EXPECT_EQ(ms.Header().Num_Data_Records, 2u);

    // Times and totals above needed no spectrum; the Spec calls below refer to the one read last,
    // so this call must come first.
    ms.ReadSpectrum(0);
    EXPECT_EQ(ms.SpectrumIndex(), 0);
    ASSERT_EQ(ms.SpecPeakCount(), 2);
    EXPECT_DOUBLE_EQ(ms.SpecMass(0), 100.0); // stored from high to low
    EXPECT_EQ(ms.SpecAbundance(0), 7u);
    EXPECT_DOUBLE_EQ(ms.SpecMass(1), 69.0);
    EXPECT_EQ(ms.SpecAbundance(1), 500u);
    EXPECT_EQ(ms.SpectrumFoot().Total_Signal, 507u);
    EXPECT_THROW(ms.SpecMass(2), std::out_of_range);
    ms.ReadSpectrum(1);
    EXPECT_EQ(ms.SpecPeakCount(), 0);
    EXPECT_THROW(ms.ReadSpectrum(2), std::out_of_range);
    EXPECT_THROW(ms.RetTime(-1), std::out_of_range);
}

TEST(DataMsLoad, MemoryStaysCloseToTheFileSize) {
    DataMsWriter w;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        w.AddScan(1000 + 100 * i, {{1380, 10}, {1400, 20}, {1800, 30}, {2000, 40}});
    }
    const auto bytes = w.Bytes();
    TDataMs ms = LoadBytes(bytes);
    // The 5% allowance covers the object and its bookkeeping. Keeping unpacked copies of the 3000
    // spectra beside the file bytes would break it.
    EXPECT_LE(static_cast<double>(ms.MemoryUsage()), 1.05 * static_cast<double>(bytes.size()));
}

struct BadFile {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the writer is passed in for those
    // that need the file's layout.
    void (*damage)(std::vector<std::uint8_t>& bytes, const DataMsWriter& w);
    std::uint64_t offset; // expected offset in the error
    const char* message;  // expected part of the message
};

TEST(DataMsLoad, RejectsHeaderClaimsBeyondTheFile) {
    DataMsWriter w = ScansAt({1000, 1500, 2000});
    const std::size_t dir = w.DirectoryByte();
    // Positions in the file count 16-bit words from 1, so the byte is 2 * (position - 1):
    // 0x00100000 means byte 2097150. Position 0 has no byte, so that error carries the offset of
    // the field itself, 260.
    const BadFile cases[] = {
        {"short file", [](auto& b, auto&) { b.resize(300); }, 300, "fewer than the 512 bytes"},
        {"directory past the end", [](auto& b, auto&) { Put32(b, 260, 0x00100000); },
         2 * (0x00100000u - 1), "lies past the end of the file"},
        {"directory at word 0", [](auto& b, auto&) { Put32(b, 260, 0); }, 260, "is 0"},
        {"huge scan count", [](auto& b, auto&) { Put32(b, 278, 0xFFFFFFFF); }, dir,
         "claims 4294967295 scans"},
        {"one scan too many",
         [](auto& b, auto& wr) {
             // Directory entries take 12 bytes. The space from the directory to the end of the
             // file, divided by 12 and rounded down, is the most that fits; one more is the
             // smallest count that must be refused.
             Put32(b, 278, static_cast<std::uint32_t>((b.size() - wr.DirectoryByte()) / 12 + 1));
         },
         dir, "has room for"},
    };
    for (const auto& c : cases) {
        auto bytes = w.Bytes();
        c.damage(bytes, w);
        TDataMs ms("C:/runs/bad.D/DATA.MS");
        try {
            ms.LoadFromBytes(bytes);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.what;
            EXPECT_NE(std::string(e.what()).find("C:/runs/bad.D/DATA.MS: "), std::string::npos)
                << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        // A failed load leaves the object in its unloaded state, not half filled.
        EXPECT_EQ(ms.NumSpectra(), -1) << c.what;
    }
}

TEST(DataMsLoad, MissingFileFailsAndRealFileLoads) {
    test::ScratchDir dir;
    TDataMs missing(dir / "DATA.MS");
    EXPECT_THROW(missing.Load(), platform::FileError);
    ScansAt({1000, 2000}).Write(dir / "DATA.MS");
    TDataMs ms(dir / "DATA.MS");
    ms.Load();
    EXPECT_EQ(ms.NumSpectra(), 2);
}

TEST(DataMsSpectrum, RecordsOutsideTheFileFailWithTheirOffset) {
    DataMsWriter w = ScansAt({1000, 1500, 2000});
    // The second directory entry, 12 bytes after the first, begins with the 32-bit position of
    // scan 1's spectrum. Scan 0 stays intact, so the tests can see what survives.
    const std::size_t entry1 = w.DirectoryByte() + 12;
    const std::size_t spec1 = w.SpectrumByte(1);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        bool peaks; // write a 16-bit Num_Peaks instead of a 32-bit offset
        std::uint64_t offset;
        const char* message;
    } cases[] = {
        {"spectrum past the end", entry1, 0x00800000, false, 2 * (0x00800000u - 1),
         "lies past the end"},
        {"spectrum at word 0", entry1, 0, false, entry1, "position is 0"},
        {"points past the end", spec1 + 12, 0xFFFF, true, spec1 + 12, "claims 65535 points"},
    };
    for (const auto& c : cases) {
        auto bytes = w.Bytes();
        if (c.peaks) {
            bytes[c.at] = static_cast<std::uint8_t>(c.value >> 8);
            bytes[c.at + 1] = static_cast<std::uint8_t>(c.value);
        } else {
            Put32(bytes, c.at, c.value);
        }
        // Loading succeeds despite the damage, because a spectrum's position and point count are
        // checked when that spectrum is read.
        TDataMs ms = LoadBytes(bytes);
        ms.ReadSpectrum(0);
        try {
            ms.ReadSpectrum(1);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.what;
            EXPECT_NE(std::string(e.what()).find("DATA.MS: scan 1: "), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(ms.SpectrumIndex(), 0) << c.what; // the current spectrum stays
        EXPECT_THROW(ms.IonAbundance(1, 0), ReadError) << c.what;

        // GetEic catches the error and keeps the points read before the bad scan.
        auto signal = std::make_unique<TSignal>();
        // The range is given in times and covers all three scans, but reading stops at scan 1,
        // which leaves the single point of scan 0.
        ms.GetEic(*signal, 1000, 2000, 1380);
        EXPECT_EQ(signal->size, 1) << c.what;
        EXPECT_EQ(signal->Resp[0], 100u);
        EXPECT_EQ(signal->X0, 1000u);
        // The end of the range is that of the last point kept, not the 2000 asked for.
        EXPECT_EQ(signal->X1, 1000u);
        EXPECT_EQ(signal->Description, "EIC 69.0");
        // The variant by scan number lets the error through instead, and the signal still holds
        // the one point from the call before.
        EXPECT_THROW(ms.GetEicByScan(*signal, 0, 3, 1380), ReadError);
        EXPECT_EQ(signal->size, 1);
    }
}

} // namespace
} // namespace sorvane
