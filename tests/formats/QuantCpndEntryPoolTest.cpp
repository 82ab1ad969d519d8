// SPDX-License-Identifier: MIT
#include "formats/QuantCpndEntryPool.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/QuantRsltFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sorvane {
namespace {

using fixtures::Bytes;

// Four compounds: 0 is the internal standard of 1 and 2, 3 has none.
Bytes ResultsBytes(double istdLevelResponse = 1000, const std::string& name2 = "Toluene") {
    TQuant_RsltFile_MemMap m("VOC.res");
    m.header.nResults = 4;
    m.header.env = fixtures::SampleEnvironment();
    for (int k = 0; k < 4; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = fixtures::SampleCompound(k);
        TQuant_CpndEntry& e = rec->dbEntry.Edit();
        e.calib_level_info[0] = {10, k == 0 ? istdLevelResponse : 800.0 + k, 0, 0, 0};
        e.calib_level_info[1] = {20, k == 0 ? 2 * istdLevelResponse : 1700.0 + k, 0, 0, 0};
        if (k == 2) {
            e.compound_name = name2;
        }
        rec->rslt =
            fixtures::SampleResults(k, static_cast<std::int16_t>(k == 0 || k == 3 ? -1 : 0));
        m.mainResults.push_back(std::move(rec));
    }
    m.alternateHits.push_back(fixtures::SampleHit(10));
    return m.SaveToMemory();
}

std::unique_ptr<TQuant_RsltFile_MemMap> Loaded(TQuant_CpndEntryPool& pool, const Bytes& bytes,
                                               const std::string& name = "VOC.res") {
    auto m = std::make_unique<TQuant_RsltFile_MemMap>(name);
    m->entryPool = &pool;
    m->LoadFromMemory(bytes);
    return m;
}

TEST(QuantCpndEntryPool, FilesOfOneCalibrationShareEveryEntryAndSaveByteForByte) {
    TQuant_CpndEntryPool pool;
    const Bytes bytes = ResultsBytes();
    const auto a = Loaded(pool, bytes, "A.res");
    const auto b = Loaded(pool, bytes, "B.res");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(a->mainResults[i]->dbEntry.SharesWith(b->mainResults[i]->dbEntry)) << i;
        EXPECT_TRUE(a->mainResults[i]->dbEntry.Pooled()) << i;
        EXPECT_TRUE(a->mainResults[i]->rslt.rf.SharesWith(b->mainResults[i]->rslt.rf)) << i;
    }
    // Linked to its internal standard's entry, with the RRFs against it.
    const TQuant_CpndEntry& linked = *b->mainResults[1]->dbEntry;
    ASSERT_NE(linked.istd, nullptr);
    EXPECT_EQ(linked.istd->compound_name, b->mainResults[0]->dbEntry->compound_name);
    EXPECT_DOUBLE_EQ(linked.calib_level_info[0].rrf, (801.0 / 10) / (1000.0 / 10));
    EXPECT_GT(linked.AvgRRF, 0);
    EXPECT_EQ(b->mainResults[3]->dbEntry->istd, nullptr);
    // Four compounds unlinked and two linked: nothing per file.
    EXPECT_EQ(pool.LiveEntries(), 6u);
    EXPECT_EQ(a->SaveToMemory(), bytes);
    EXPECT_EQ(b->SaveToMemory(), bytes);
}

TEST(QuantCpndEntryPool, OnlyIdenticalBytesAreShared) {
    struct Case {
        const char* what;
        Bytes other;
        std::vector<bool> shared; // per compound, with the first file
    };
    const Case cases[] = {
        {"another name for compound 2",
         ResultsBytes(1000, "Toluene-d8"),
         {true, true, false, true}},
        // The internal standard's levels differ: its entry, and the links of the compounds
        // that divide by it, are its own; compound 3 (no internal standard) is still shared.
        {"another calibration of the internal standard",
         ResultsBytes(1100),
         {false, false, false, true}},
    };
    for (const Case& c : cases) {
        TQuant_CpndEntryPool pool;
        const Bytes first = ResultsBytes();
        const auto a = Loaded(pool, first);
        const auto b = Loaded(pool, c.other);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(a->mainResults[i]->dbEntry.SharesWith(b->mainResults[i]->dbEntry),
                      c.shared[i])
                << c.what << ", compound " << i;
        }
        EXPECT_EQ(a->SaveToMemory(), first) << c.what;
        EXPECT_EQ(b->SaveToMemory(), c.other) << c.what;
        // A third file like the first, read after the other: found in the table, not the hint.
        const auto again = Loaded(pool, first);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(again->mainResults[i]->dbEntry.SharesWith(a->mainResults[i]->dbEntry))
                << c.what << ", compound " << i;
        }
    }
    // The RRFs follow each file's own internal standard.
    TQuant_CpndEntryPool pool;
    const auto a = Loaded(pool, ResultsBytes(1000));
    const auto b = Loaded(pool, ResultsBytes(2000));
    EXPECT_DOUBLE_EQ(b->mainResults[1]->dbEntry->calib_level_info[0].rrf * 2,
                     a->mainResults[1]->dbEntry->calib_level_info[0].rrf);
    EXPECT_NE(b->mainResults[1]->dbEntry->AvgRRF, a->mainResults[1]->dbEntry->AvgRRF);
}

TEST(QuantCpndEntryPool, AnEditChangesOnlyTheRecordEdited) {
    TQuant_CpndEntryPool pool;
    const Bytes bytes = ResultsBytes();
    const auto a = Loaded(pool, bytes, "A.res");
    const auto b = Loaded(pool, bytes, "B.res");
    const TQuant_CpndEntry* before = b->mainResults[2]->dbEntry.get();

    a->mainResults[2]->dbEntry.Edit().compound_name = "Renamed";
    EXPECT_FALSE(a->mainResults[2]->dbEntry.SharesWith(b->mainResults[2]->dbEntry));
    EXPECT_EQ(b->mainResults[2]->dbEntry.get(), before);
    EXPECT_EQ(b->mainResults[2]->dbEntry->compound_name, "Toluene");
    EXPECT_EQ(b->SaveToMemory(), bytes);
    EXPECT_EQ(a->SaveToMemory(), ResultsBytes(1000, "Renamed"));

    // The results' level values likewise.
    a->mainResults[3]->rslt.rf.Edit()[0] = 42;
    EXPECT_NE(b->mainResults[3]->rslt.rf[0], 42);
    EXPECT_EQ(b->SaveToMemory(), bytes);

    // A record copied from another shares its entry until one of them is written to.
    TQuant_RsltFile_Rec copy;
    copy.Clone(*b->mainResults[1]);
    EXPECT_TRUE(copy.dbEntry.SharesWith(b->mainResults[1]->dbEntry));
    copy.dbEntry.Edit().units_descriptor = "mg";
    EXPECT_NE(b->mainResults[1]->dbEntry->units_descriptor, "mg");
    // The private copy keeps its link to the internal standard.
    EXPECT_EQ(copy.dbEntry->istd, b->mainResults[1]->dbEntry->istd);
}

TEST(QuantCpndEntryPool, EntriesNoRecordUsesGoAway) {
    TQuant_CpndEntryPool pool;
    Loaded(pool, ResultsBytes(1000, "First"));
    Loaded(pool, ResultsBytes(1000, "Second"));
    const auto kept = Loaded(pool, ResultsBytes(1000, "Third"));
    // Only the last file's entries are alive (it holds them; the hints of its positions too).
    EXPECT_EQ(pool.LiveEntries(), 6u);
}

TEST(QuantCpndEntryPool, OlderLayoutsShareTheirConvertedEntries) {
    TQuant_RsltFile_MemMap source("VOC.res");
    TQuant_CpndEntryPool scratchPool;
    source.entryPool = &scratchPool;
    source.LoadFromMemory(ResultsBytes());
    for (QuantLayout layout :
         {QuantLayout::Pre_D_00_00, QuantLayout::D_00_00, QuantLayout::L2002}) {
        TQuant_CpndEntryPool pool;
        const Bytes old = fixtures::OldResultsFileBytes(source, layout);
        const auto a = Loaded(pool, old);
        const auto b = Loaded(pool, old);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(a->mainResults[i]->dbEntry.SharesWith(b->mainResults[i]->dbEntry))
                << LayoutName(layout) << ", compound " << i;
        }
        EXPECT_EQ(a->SaveToMemory(), b->SaveToMemory()) << LayoutName(layout);
        // The same bytes read as 2009 would be another entry: the layouts never mix.
        const auto modern = Loaded(pool, a->SaveToMemory());
        EXPECT_EQ(modern->SaveToMemory(), a->SaveToMemory()) << LayoutName(layout);
    }
}

} // namespace
} // namespace sorvane
