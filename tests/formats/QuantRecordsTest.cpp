// SPDX-License-Identifier: MIT
// The environment and the compound entry in every layout.
#include "fixtures/QuantFileWriter.h"
#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"
#include "formats/QuantCpndEntry.h"
#include "formats/QuantEnvironment.h"
#include "formats/QuantRsltFile.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using fixtures::Bytes;

// Two records are taken as equal when these bytes are equal. Values left out of the serialized
// form have to be checked one by one, as the Clone tests below do.
template <class T> Bytes Stored(const T& record) {
    BinaryWriter w;
    record.Serialize(w, 0);
    return w.Bytes();
}

TEST(QuantRecords, FixedRecordSizes) {
    // These sizes are file format, not sizes of the C++ objects. The results file and database
    // readers depend on them to find the next record, so a change here means old files are read at
    // wrong offsets.
    EXPECT_EQ(TQuant_Environment_PRE_D_00_00::GetSize(), 794);
    EXPECT_EQ(TQuant_Environment_2002::GetSize(), 12478);
    EXPECT_EQ(TQuant_CpndEntry_PRE_D_00_00::GetSize(), 1024);
    EXPECT_EQ(TQuant_CpndEntry_2002::GetSize(), 3476);
    EXPECT_EQ(TQuant_Single_Hit::GetPre_D_00_00_Size(), 122);
    EXPECT_EQ(TQuant_Single_Hit::Get2002Size(), 194);
    // The readers consume exactly those sizes (the fixture writers place fields by offset).
    const TQuant_Environment env = fixtures::SampleEnvironment();
    const TQuant_CpndEntry entry = fixtures::SampleCompound(1);
    struct Case {
        QuantLayout layout;
        std::size_t env, entry;
    };
    for (const Case& c :
         {Case{QuantLayout::Pre_D_00_00, 794, 1024}, Case{QuantLayout::L2002, 12478, 3476}}) {
        // The 5 is the version written into the environment. Each buffer holds exactly one record,
        // so a reader that takes too little leaves bytes over, and one that takes too much runs
        // past the end.
        BinaryReader er(fixtures::OldEnvironmentBytes(env, c.layout, 5), "e");
        BinaryReader cr(fixtures::OldCpndEntryBytes(entry, c.layout), "c");
        if (c.layout == QuantLayout::L2002) {
            // The records are read into temporaries and thrown away, since only the number of
            // bytes consumed matters here.
            TQuant_Environment_2002().ReadFrom2002File(er);
            TQuant_CpndEntry_2002().Read2002Format(cr);
        } else {
            TQuant_Environment_PRE_D_00_00().ReadPre_D_00_00_File(er);
            TQuant_CpndEntry_PRE_D_00_00().ReadPre_D_00_00_Format(cr);
        }
        EXPECT_EQ(er.Position(), c.env);
        EXPECT_EQ(er.Remaining(), 0u);
        EXPECT_EQ(cr.Position(), c.entry);
        EXPECT_EQ(cr.Remaining(), 0u);
    }
}

TEST(QuantEnvironment, ConvertsBothOldLayouts) {
    TQuant_Environment expected = fixtures::SampleEnvironment();
    expected.unusedLvlConc.fill(7.5); // written to the old record, not converted
    for (QuantLayout layout : {QuantLayout::Pre_D_00_00, QuantLayout::L2002}) {
        // The version in the file does not survive the conversion: 3, 4 and 5 all have to come out
        // as 5.
        for (std::int16_t version : {3, 4, 5}) {
            BinaryReader br(fixtures::OldEnvironmentBytes(expected, layout, version), "env");
            TQuant_Environment env;
            if (layout == QuantLayout::L2002) {
                TQuant_Environment_2002 old;
                old.ReadFrom2002File(br);
                // The old record still holds the value from the file; it is the conversion that
                // leaves it behind, which is why the expected environment below has zeros there.
                EXPECT_EQ(old.unusedLvlConc[3], 7.5);
                env.ConvertQuantEnvironment(old);
            } else {
                TQuant_Environment_PRE_D_00_00 old;
                old.ReadPre_D_00_00_File(br);
                env.ConvertQuantEnvironment(old);
            }
            TQuant_Environment want = expected;
            want.unusedLvlConc.fill(0);
            want.internalVersionNum = 5;
            EXPECT_EQ(Stored(env), Stored(want)) << LayoutName(layout) << " " << version;
            EXPECT_EQ(env.internalVersionNum, 5);
            // The accented letter has to arrive as UTF-8 from both layouts, whatever form the file
            // holds it in.
            EXPECT_EQ(env.title, "VOC m\xC3\xA9thode");
            EXPECT_EQ(platform::ToIso8601(env.calibrated), "2009-03-05T14:22:31");
        }
    }
}

TEST(QuantEnvironment, LevelIdentifiersAndEmptyTimestamp) {
    // 794 zero bytes are one whole environment of the oldest layout, so anything not set below
    // reads as zero or empty.
    Bytes b(794, 0);
    b[132] = '1'; // level 1: "1" and three zero bytes; level 2: all zero
    b[32] = 3;
    BinaryReader br(b, "env");
    TQuant_Environment_PRE_D_00_00 old;
    old.ReadPre_D_00_00_File(br);
    EXPECT_EQ(old.level_id[0].token_form(), 1);
    // An identifier of four zero bytes counts as empty and becomes an empty text in the converted
    // environment, not a text of NULs.
    EXPECT_TRUE(old.level_id[1].IsEmpty());
    EXPECT_TRUE(old.level_id[0].Equals(old.level_id[0]));
    EXPECT_FALSE(old.level_id[0].Equals(old.level_id[1]));
    TQuant_Environment env;
    env.ConvertQuantEnvironment(old);
    EXPECT_EQ(env.level_id[0], "1");
    EXPECT_EQ(env.level_id[1], "");
    EXPECT_EQ(env.internalVersionNum, 5);
    // The zero timestamp stays 0.0 and does not turn into the date at which the old time count
    // starts.
    EXPECT_EQ(env.calibrated, 0.0);
}

TEST(QuantEnvironment, EmptyRecordIn2009HoldsFourBytesPerText) {
    // 6 texts + 40 array texts, 4 bytes each; numbers: 4+2+4+2+4+8+8+2+2*5+2+2+2+2+4+8+160.
    const std::size_t numbers =
        4 + 2 + 4 + 2 + 4 + 8 + 8 + 2 + 2 + 2 * 4 + 2 + 2 + 2 + 2 + 4 + 8 + 160;
    // The numbers add up to 224 bytes and the 46 texts to 184, so 408 in all. An empty text still
    // takes four bytes, FF FE FF 00. A field added to or dropped from Serialize shows up here even
    // when reading and writing still agree with each other.
    EXPECT_EQ(Stored(TQuant_Environment()).size(), numbers + 4 * (6 + 40));
    // And the stored order starts with the windows, as the layout has it.
    TQuant_Environment e;
    // The six bytes are all different, so swapped fields and a wrong byte order both show.
    e.refWin = 0x11223344;
    e.refWinType = 0x0102;
    const Bytes b = Stored(e);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0x44, 0x33, 0x22, 0x11, 0x02, 0x01}));
}

TEST(QuantCpndEntry, ConvertsOldEntries) {
    struct Case {
        QuantLayout layout;
        int version;
        std::uint16_t expectedGcSigNum;
    };
    const TQuant_CpndEntry sample = fixtures::SampleCompound(3);
    // Pre_D_00_00 and D_00_00 entries go through the same old class; with version 3 the converted
    // GCSigNum is 0, with version 4 it is 2.
    for (const Case& c : {Case{QuantLayout::Pre_D_00_00, 3, 0}, Case{QuantLayout::D_00_00, 4, 2},
                          Case{QuantLayout::L2002, 5, 2}}) {
        BinaryReader br(fixtures::OldCpndEntryBytes(sample, c.layout), "entry");
        TQuant_CpndEntry e;
        if (c.layout == QuantLayout::L2002) {
            TQuant_CpndEntry_2002 old;
            old.Read2002Format(br);
            e.ConvertQuantCmpdEntry(old);
        } else {
            TQuant_CpndEntry_PRE_D_00_00 old;
            old.ReadPre_D_00_00_Format(br);
            // The value is 0xA4A5, the bytes A5 A4 in the file. Finding it here shows that the
            // fields before this one were read with their right widths.
            EXPECT_EQ(old.unused.unused, 0xA5u ^ 0u ^ (0xA4u << 8)); // the pattern, not our data
            // The null database is accepted for versions 3 and 4, whose entries need nothing from
            // it. The test below shows version 2, where the database matters.
            e.ConvertQuantCmpdEntry(old, c.version, nullptr, 0);
        }
        TQuant_CpndEntry want = sample;
        want.GCSigNum = c.expectedGcSigNum;
        EXPECT_EQ(Stored(e), Stored(want)) << LayoutName(c.layout);
        EXPECT_EQ(e.tgt_addl_info.paramFile, "TGT.P");
        EXPECT_EQ(e.compound_name, "Compound 3 \xC3\xA4");
    }
}

TEST(QuantCpndEntry, OlderEntriesTakeIstdFlagsFromTheDatabaseIndex) {
    TQuant_CpndEntry sample = fixtures::SampleCompound(1);
    BinaryReader br(fixtures::OldCpndEntryBytes(sample, QuantLayout::Pre_D_00_00), "e");
    TQuant_CpndEntry_PRE_D_00_00 old;
    old.ReadPre_D_00_00_Format(br);
    TQuant_QDB_MemMap_Pre_D_00_00 db;
    // The last argument of the conversion selects the row: index 1 gives 9 and -3. Row 0 holds
    // zeros, so a wrong index would be noticed.
    db.compound_index = {{0, 0}, {9, -3}};
    TQuant_CpndEntry e;
    e.ConvertQuantCmpdEntry(old, 2, &db, 1);
    EXPECT_EQ(e.bTimeRefPeak_, 9);
    EXPECT_EQ(e.istd_peak_, -3);
    // The same entry is converted again without a database. Both flags have to go back to 0 and
    // must not keep the 9 and -3 of the first conversion.
    e.ConvertQuantCmpdEntry(old, 2, nullptr, 1);
    EXPECT_EQ(e.bTimeRefPeak_, 0);
    EXPECT_EQ(e.istd_peak_, 0);
}

TEST(QuantCpndEntry, FullWidthNameWithoutTerminatorIsReadWhole) {
    TQuant_CpndEntry sample;
    // 40 characters fill the name field to its last byte. With no zero to stop at, the reader has
    // to stop at the width and not run on into the next field.
    sample.compound_name = std::string(40, 'N');
    BinaryReader br(fixtures::OldCpndEntryBytes(sample, QuantLayout::Pre_D_00_00), "e");
    TQuant_CpndEntry_PRE_D_00_00 old;
    old.ReadPre_D_00_00_Format(br);
    EXPECT_EQ(old.compound_name, std::string(40, 'N'));
}

TEST(QuantCpndEntry, SerializeRoundTripsStoredFieldsOnly) {
    TQuant_CpndEntry a = fixtures::SampleCompound(2);
    // These three are computed values. They are set here to show that they change nothing in the
    // bytes; the link to the internal standard is checked the same way below.
    a.calib_level_info[0].rf = 3;
    a.calib_level_info[0].rrf = 4;
    a.AvgRRF = 5;
    const Bytes bytes = Stored(a);
    TQuant_CpndEntry plain = a;
    plain.calib_level_info[0].rf = 0;
    plain.calib_level_info[0].rrf = 0;
    plain.AvgRRF = 0;
    plain.istd = &a;
    EXPECT_EQ(Stored(plain), bytes); // the derived values are not part of the bytes
    BinaryReader br(bytes, "e");
    TQuant_CpndEntry b;
    // The same Serialize works in both directions: given a writer it stores the fields, given a
    // reader it fills them. One list of fields thus keeps both orders equal.
    b.Serialize(br, 0);
    EXPECT_EQ(br.Remaining(), 0u);
    EXPECT_EQ(Stored(b), bytes);
    EXPECT_EQ(b.aux.casNo, "71-43-2");
    // A level concentration of -1 marks an unused level and must come back as -1, not as 0.
    EXPECT_EQ(b.calib_level_info[4].conc, -1);
}

TEST(QuantCpndEntry, CloneKeepsTheTargetsLinksAndStatistics) {
    TQuant_CpndEntry source = fixtures::SampleCompound(1);
    source.calib_level_info[1].rf = 2.5;
    source.AvgRRF = 9;
    TQuant_CpndEntry other;
    source.istd = &other;
    TQuant_CpndEntry target;
    // The target points to itself merely to have a link that differs from the source's and is not
    // null.
    target.istd = &target;
    target.StdRRF = 0.5;
    target.Clone(source);
    EXPECT_EQ(target.istd, &target);
    EXPECT_EQ(target.StdRRF, 0.5);
    // Of the three averages and links only the target's own values stay: the source's 9 is not
    // taken over. The level table is copied whole, so the derived rf of 2.5 inside it does come
    // across.
    EXPECT_EQ(target.AvgRRF, 0);
    EXPECT_EQ(target.calib_level_info[1].rf, 2.5);
    EXPECT_EQ(Stored(target), Stored(source));
}

TEST(QuantSingleHit, CloneCopiesDerivedValuesButNotTheLink) {
    TQuant_Single_Hit h = fixtures::SampleHit(1);
    h.qValue = 77;
    h.identified = 1;
    h.rrf = 0.5;
    h.istd = &h;
    TQuant_Single_Hit c;
    // Unlike the clone of a compound entry, this one takes the derived values along. The link is
    // left null, because it points into the file the source belongs to.
    c.Clone(h);
    EXPECT_EQ(c.qValue, 77);
    EXPECT_EQ(c.identified, 1);
    EXPECT_EQ(c.rrf, 0.5);
    EXPECT_EQ(c.istd, nullptr);
    TQuant_Results r = fixtures::SampleResults(1, 0);
    r.primaryHit.istd = &h;
    TQuant_Results copy(r);
    // A copied result must have its hit point to the copy. A pointer taken over from r would
    // dangle once r is gone.
    EXPECT_EQ(copy.primaryHit.Results, &copy);
    EXPECT_EQ(copy.primaryHit.istd, nullptr);
    EXPECT_EQ(Stored(copy), Stored(r));
}

} // namespace
} // namespace sorvane
