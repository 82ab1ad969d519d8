// SPDX-License-Identifier: MIT
#include "formats/QuantRsltFile.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/BinaryWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace sorvane {
namespace {

using fixtures::Bytes;

// Three compounds: 0 is the internal standard of 1 and 2.
void Fill(TQuant_RsltFile_MemMap& m, int nHits) {
    // The header counts are set by hand to match the records added below. Saving writes them as
    // they stand and does not derive them from the lists.
    m.header.nResults = 3;
    m.header.nTimeRefs = 1;
    m.header.nIstds = 1;
    m.header.env = fixtures::SampleEnvironment();
    for (int k = 0; k < 3; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = fixtures::SampleCompound(k);
        // The second argument is the position of the internal standard in mainResults: -1 for
        // none, otherwise 0 for the first compound.
        rec->rslt = fixtures::SampleResults(k, static_cast<std::int16_t>(k == 0 ? -1 : 0));
        m.mainResults.push_back(std::move(rec));
    }
    // Numbering from 10 keeps the alternate hits different from the compounds 0 to 2, so a hit
    // read into the wrong place shows.
    for (int k = 0; k < nHits; ++k) {
        m.alternateHits.push_back(fixtures::SampleHit(10 + k));
    }
}

// What a fixed layout keeps of the sample: converted environment, no hit extras before 2002.
void ExpectAfterReading(TQuant_RsltFile_MemMap& want, QuantLayout layout) {
    // Reading a fixed layout always gives version 5 here, whatever the file held.
    want.header.env.internalVersionNum = 5;
    const bool extras = layout == QuantLayout::L2002;
    // Layouts before 2002 have no room for these four arrays, so they read as zeros. The same
    // holds for the primary hit of a result and for the alternate hits.
    auto strip = [&](TQuant_Single_Hit& h) {
        if (!extras) {
            h.qualifier_st_bl = {};
            h.qualifier_end_bl = {};
            h.qualifier_st_time = {};
            h.qualifier_end_time = {};
        }
    };
    for (auto& rec : want.mainResults) {
        strip(rec->rslt.primaryHit);
        if (layout == QuantLayout::Pre_D_00_00) {
            // Entries can be shared between records, so changes go through Edit, which gives this
            // record an entry of its own to write to.
            rec->dbEntry.Edit().GCSigNum = 0;
        }
    }
    for (auto& h : want.alternateHits) {
        strip(h);
    }
}

// Loads the bytes in whatever layout they have and saves the result, which is in the 2009 layout.
// Comparing the returned bytes therefore compares the whole image.
Bytes Load(TQuant_RsltFile_MemMap& m, Bytes bytes) {
    m.LoadFromMemory(bytes);
    return m.SaveToMemory();
}

TEST(QuantRsltFile, EveryFixedLayoutReadsBackEveryStoredField) {
    for (QuantLayout layout :
         {QuantLayout::Pre_D_00_00, QuantLayout::D_00_00, QuantLayout::L2002}) {
        TQuant_RsltFile_MemMap source("VOC.res");
        // The sample is built twice because the expected image is changed afterwards, while the
        // source must stay complete for the old file to be written from it.
        Fill(source, 2);
        TQuant_RsltFile_MemMap want("VOC.res");
        Fill(want, 2);
        ExpectAfterReading(want, layout);

        TQuant_RsltFile_MemMap read("VOC.res");
        const Bytes saved = Load(read, fixtures::OldResultsFileBytes(source, layout));
        EXPECT_EQ(read.LoadedLayout, layout);
        ASSERT_EQ(read.mainResults.size(), 3u) << LayoutName(layout);
        EXPECT_EQ(read.alternateHits.size(), 2u);
        EXPECT_EQ(saved, want.SaveToMemory()) << LayoutName(layout);
        EXPECT_EQ(read.header.env.internalVersionNum, 5);
        // The back pointers must lead to the object that was loaded and to the record's own
        // results, not to a temporary used while reading.
        EXPECT_EQ(read.alternateHits[1].MemMap, &read);
        EXPECT_EQ(read.mainResults[1]->rslt.primaryHit.Results, &read.mainResults[1]->rslt);

        // Saved, it loads as 2009 with the same records.
        TQuant_RsltFile_MemMap again("VOC.res");
        // Saving what was just loaded has to give the same bytes again, so the conversion happens
        // once and later saves add no further change.
        EXPECT_EQ(Load(again, saved), saved);
        EXPECT_EQ(again.LoadedLayout, QuantLayout::L2009);
        EXPECT_EQ(again.mainResults[2]->dbEntry->compound_name, "Compound 2 \xC3\xA4");
    }
}

TEST(QuantRsltFile, A2009FileSavedAgainIsByteIdentical) {
    test::ScratchDir dir;
    TQuant_RsltFile_MemMap source(dir / "VOC.res");
    Fill(source, 3);
    source.header.nResults = 7; // the header count is kept as it stands, not recomputed
    source.header.env.internalVersionNum = 2009;
    // 300 characters are more than the one-byte count can hold, so this text checks the long
    // string form inside a whole file.
    source.header.env.title = std::string(300, 'T'); // long form of the archive string
    // The character outside the basic plane is stored as two UTF-16 units, so this name of two
    // characters takes three. It must be joined on loading and split again on saving.
    source.mainResults[0]->dbEntry.Edit().compound_name = "\U0001F600x"; // a surrogate pair
    source.Save();
    const Bytes first = test::ReadBytes(dir / "VOC.res");

    TQuant_RsltFile_MemMap m(dir / "VOC.res");
    m.Load();
    EXPECT_EQ(m.header.nResults, 7);
    EXPECT_EQ(m.mainResults.size(), 3u);
    // The file is overwritten by the image loaded from it; the bytes kept in first are the only
    // copy left to compare with.
    m.Save();
    EXPECT_EQ(test::ReadBytes(dir / "VOC.res"), first);
    // The object header.
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 6), (Bytes{0xFF, 0xFF, 0xD9, 0x07, 21, 0}));
}

TEST(QuantRsltFile, ArchiveHeaderWinsOverTheLayoutWord) {
    TQuant_RsltFile_MemMap source("VOC.res");
    Fill(source, 0);
    Bytes bytes = source.SaveToMemory();
    // Bytes 38 and 39 now read as the number 3, a version found in old environments. The reader
    // has to look at the archive header at the start of the file before it considers any such
    // word.
    bytes[38] = 3;
    bytes[39] = 0;
    TQuant_RsltFile_MemMap m("VOC.res");
    // Byte 38 lies inside the environment; the file is still read as what it is.
    EXPECT_NO_THROW(m.LoadFromMemory(bytes));
    EXPECT_EQ(m.LoadedLayout, QuantLayout::L2009);
}

TEST(QuantRsltFile, AlternateHitsFillTheRestOfAFixedFile) {
    struct Case {
        QuantLayout layout;
        std::size_t trailing;
        std::size_t hits;
    };
    // The hits of a fixed layout are not counted in the file; their number is the rest of the file
    // divided by the hit size. 244 is twice 122, 100 is less than one hit of 194, and 581 holds
    // two hits of 194 with 193 bytes ignored. D_00_00 already has the larger hit size although its
    // compound entries are still the old ones.
    for (const Case& c : {Case{QuantLayout::Pre_D_00_00, 244, 2}, Case{QuantLayout::L2002, 100, 0},
                          Case{QuantLayout::D_00_00, 194 * 2 + 193, 2}}) {
        TQuant_RsltFile_MemMap source("A.res");
        source.header.env = fixtures::SampleEnvironment();
        Bytes bytes = fixtures::OldResultsFileBytes(source, c.layout);
        // The added bytes are zeros, and a hit of zeros counts like any other: only the length
        // decides.
        bytes.resize(bytes.size() + c.trailing, 0);
        TQuant_RsltFile_MemMap m("A.res");
        m.LoadFromMemory(bytes);
        EXPECT_TRUE(m.mainResults.empty());
        EXPECT_EQ(m.alternateHits.size(), c.hits) << LayoutName(c.layout);
    }
}

TEST(QuantRsltFile, BadInputRaisesReadErrorWithFileAndOffset) {
    TQuant_RsltFile_MemMap source("VOC.res");
    Fill(source, 1);
    const Bytes old2002 = fixtures::OldResultsFileBytes(source, QuantLayout::L2002);
    const Bytes v2009 = source.SaveToMemory();

    Bytes countPastEnd = fixtures::OldResultsFileBytes(source, QuantLayout::Pre_D_00_00);
    countPastEnd[0] = 50; // nResults 50, three records present

    Bytes huge2009(100, 0);
    {
        BinaryWriter w;
        // 07D9 is 2009 and 0015 is 21, the length of the class name that follows. The length
        // argument 6 is needed because the header ends in a zero byte, where a plain C string
        // would stop too early.
        w.WriteBytes(std::string("\xFF\xFF\xD9\x07\x15\x00", 6));
        w.WriteBytes("QUANT_RSLTFILE_MEMMAP");
        // Three 16-bit header numbers and the environment come before the 32-bit count that the
        // test is about.
        w.Write(std::int16_t{1});
        w.Write(std::int16_t{0});
        w.Write(std::uint16_t{0});
        TQuant_Environment().Serialize(w, 0);
        w.Write(std::int32_t{2000000000});
        huge2009 = w.Bytes();
        // The 100 zero bytes make sure that there is something to read behind the count, so the
        // error comes from the size of the claim and not merely from the end of the data.
        huge2009.resize(huge2009.size() + 100, 0);
    }
    Bytes badIstd = v2009;
    {
        TQuant_RsltFile_MemMap bad("VOC.res");
        Fill(bad, 0);
        // With three records the positions 0 to 2 are possible, and 3 is the first one outside.
        // Saving writes the number unchecked; it is the load that has to refuse it, before the
        // position is used as an index.
        bad.mainResults[2]->rslt.istdCpndLocation = 3;
        badIstd = bad.SaveToMemory();
    }

    struct Case {
        const char* name;
        Bytes bytes;
        const char* mentions;
    };
    // The cut of 300 bytes from the 2002 file is larger than its single 194-byte hit, so it
    // reaches 106 bytes into the last record. A cut within the hit would merely leave the file
    // with fewer hits. The third column is a part of the message that tells which check refused
    // the file.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"truncated 2002", Bytes(old2002.begin(), old2002.end() - 300), "remain"},
        {"truncated 2009", Bytes(v2009.begin(), v2009.end() - 7), "remain"},
        {"truncated inside a 2009 record", Bytes(v2009.begin(), v2009.end() - 400), "past the end"},
        {"record count past the end", countPastEnd, "50"},
        {"2009 count of 2,000,000,000", huge2009, "2000000000"},
        {"istd location past the last record", badIstd, "internal standard"},
    };
    for (const Case& c : cases) {
        TQuant_RsltFile_MemMap m("VOC.res");
        const auto start = std::chrono::steady_clock::now();
        try {
            m.LoadFromMemory(c.bytes);
            // ADD_FAILURE notes the failure and goes on, whereas FAIL would leave the test and
            // hide the remaining cases.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.file(), "VOC.res") << c.name;
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("byte"), std::string::npos) << c.name;
            // The bad position itself can be read without trouble, so this error does not come
            // from running out of bytes and has to bring an offset of its own.
            if (std::string(c.name) == "istd location past the last record") {
                EXPECT_GT(e.offset(), 0u);
            }
        }
        // A count of 2,000,000,000 must be refused before memory is reserved or records are built
        // for it, which the time limit would reveal.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
    }
}

TEST(QuantRsltFile, LoadOfAMissingFileNamesIt) {
    TQuant_RsltFile_MemMap m("/no/such/VOC.res");
    // A file that cannot be opened raises the same type as a file with bad contents, so a caller
    // needs one handler for both.
    EXPECT_THROW(m.Load(), ReadError);
}

// Compound 1 with internal standard 0; levels 1 and 2 used.
void CalibrationPair(TQuant_RsltFile_MemMap& m, double rrf1, double rrf2) {
    for (int k = 0; k < 2; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        // -1 for both concentration and response marks a level as unused. All levels start that
        // way, and the ones the tests need are filled in below.
        for (auto& l : rec->dbEntry.Edit().calib_level_info) {
            l.conc = -1;
            l.response = -1;
        }
        rec->rslt.istdCpndLocation = static_cast<std::int16_t>(k == 0 ? -1 : 0);
        m.mainResults.push_back(std::move(rec));
    }
    auto& istd = m.mainResults[0]->dbEntry.Edit();
    auto& cpd = m.mainResults[1]->dbEntry.Edit();
    istd.sampIstdConc = 40;
    // The internal standard has a response of 1000 / 10 = 100 per unit of concentration at each
    // level. The compound has 100 * rrf1 at the first level and 2000 * rrf2 / 20 = 100 * rrf2 at
    // the second, so dividing the two gives back exactly the RRFs passed in.
    istd.calib_level_info[0] = {10, 1000, 0, 0, 0};
    istd.calib_level_info[1] = {10, 1000, 0, 0, 0};
    istd.calib_level_info[2] = {10, 1000, 0, 0, 0}; // used by the ISTD only
    cpd.calib_level_info[0] = {10, 1000 * rrf1, 0, 0, 0};
    cpd.calib_level_info[1] = {20, 2000 * rrf2, 0, 0, 0};
    m.header.env.level_id[0] = "L1";
    m.header.env.level_id[1] = "L2";
    m.header.env.level_id[2] = "Mid";
    // This has to come after the records and their positions are in place, and before
    // SetResponseFactors, which needs to know each compound's internal standard.
    m.SetIstds();
}

TEST(QuantRsltFile, ResponseFactors) {
    TQuant_RsltFile_MemMap m("R.res");
    CalibrationPair(m, 0.9, 1.1);
    m.SetResponseFactors();
    const auto& cpd = *m.mainResults[1]->dbEntry;
    // The mean of 0.9 and 1.1. The deviation divides by the number of levels less one: the square
    // root of (0.01 + 0.01) / 1 is 0.141421, where dividing by 2 would give 0.1.
    EXPECT_DOUBLE_EQ(cpd.AvgRRF, 1.0);
    EXPECT_NEAR(cpd.StdRRF, 0.141421, 1e-6); // level 3, unused by the compound, is not counted
    EXPECT_DOUBLE_EQ(cpd.calib_level_info[0].rrf, 0.9);
    // No internal standard: no statistics, no sample RRF.
    EXPECT_EQ(m.mainResults[0]->dbEntry->AvgRRF, 0);
    EXPECT_EQ(m.mainResults[0]->dbEntry->StdRRF, 0);
    // Infinity stands for "no value" in the sample's RRF, while the averages use 0 for it.
    EXPECT_TRUE(std::isinf(m.mainResults[0]->rslt.primaryHit.rrf));

    // The sample's RRF: level found ignoring case; an unused level gives none.
    m.mainResults[1]->rslt.primaryHit.respRatio = 0.5;
    // Setting the level also computes the RRF, so the ratio has to be set first. It is the ratio
    // times the internal standard's sample concentration divided by the compound's concentration
    // at that level: 0.5 * 40 / 20 = 1.
    m.SetSampleLevel("l2");
    EXPECT_EQ(m.SampleLevelIndex, 1);
    EXPECT_DOUBLE_EQ(m.mainResults[1]->rslt.primaryHit.rrf, 0.5 * 40 / 20);
    m.SetSampleLevel("MID");
    // The level itself is found, so the index is 2; the RRF is infinite because the compound has a
    // concentration of -1 there.
    EXPECT_EQ(m.SampleLevelIndex, 2);
    EXPECT_TRUE(std::isinf(m.mainResults[1]->rslt.primaryHit.rrf));
    m.SetSampleLevel("none");
    EXPECT_EQ(m.SampleLevelIndex, -1);
    m.SetSampleLevel(""); // matches the first empty identifier
    EXPECT_EQ(m.SampleLevelIndex, 3);
}

TEST(QuantRsltFile, SampleLevelAppliedAfterALoadFindsItsIndexInTheNewFile) {
    // The image remembers its level across loads; the load computes the factors with the index
    // it had, and applying the level again must give the new file's index its due.
    struct Case {
        const char* what;
        std::array<const char*, 2> ids; // level_id[0], level_id[1] of the file loaded
        double rrf;                     // the sample's RRF with level "L2" (respRatio 0.5)
    };
    // The concentrations stay in their places and only the identifiers are swapped. "L2" then
    // means the first level, whose concentration is 10, and the RRF becomes 2 instead of 1.
    const Case cases[] = {
        {"same order", {"L1", "L2"}, 0.5 * 40 / 20},
        {"levels swapped", {"L2", "L1"}, 0.5 * 40 / 10},
    };
    for (const Case& c : cases) {
        TQuant_RsltFile_MemMap file("R.res");
        CalibrationPair(file, 0.9, 1.1);
        file.header.env.level_id[0] = c.ids[0];
        file.header.env.level_id[1] = c.ids[1];
        file.mainResults[1]->rslt.primaryHit.respRatio = 0.5;
        const std::vector<std::uint8_t> bytes = file.SaveToMemory();

        TQuant_RsltFile_MemMap m("R.res");
        CalibrationPair(m, 0.9, 1.1);
        m.SetSampleLevel("L2"); // index 1 in the image before the load
        m.LoadFromMemory(bytes);
        // In the swapped case the index goes from 1 to 0. Treating the level as unchanged because
        // its name is the same would leave the RRF at 1, computed from the wrong concentration.
        m.SetSampleLevel("L2");
        EXPECT_DOUBLE_EQ(m.mainResults[1]->rslt.primaryHit.rrf, c.rrf) << c.what;
        // Doubling the ratio doubles the RRF only if it is really computed again, although neither
        // the level nor its index has changed.
        m.mainResults[1]->rslt.primaryHit.respRatio = 1.0;
        m.SetSampleLevel("L2"); // later calls always compute again
        EXPECT_DOUBLE_EQ(m.mainResults[1]->rslt.primaryHit.rrf, 2 * c.rrf) << c.what;
    }
}

TEST(QuantRsltFile, OneLoadGivesTheResponseFactorsWhateverTheRecordOrder) {
    // ChemStation lists compounds by retention time, so an ISTD may follow the compounds that
    // refer to it.  The load's own run must give every value: a level unknown to the file keeps
    // the index the load used, and the data file's SetSampleLevel then computes nothing again.
    struct Case {
        const char* what;
        bool istdLast;
    };
    const Case cases[] = {{"ISTD first", false}, {"ISTD after its compound", true}};
    for (const Case& c : cases) {
        TQuant_RsltFile_MemMap file("R.res");
        CalibrationPair(file, 0.9, 1.1);
        file.mainResults[1]->rslt.primaryHit.respRatio = 0.5;
        if (c.istdLast) {
            // After the swap the compound is at 0 and its internal standard at 1, so the stored
            // position has to follow. The standard's own position stays -1. The links of this
            // image need no renewal, since only its bytes are used from here on.
            std::swap(file.mainResults[0], file.mainResults[1]);
            file.mainResults[0]->rslt.istdCpndLocation = 1;
        }
        const std::size_t cpd = c.istdLast ? 0 : 1;
        const std::vector<std::uint8_t> bytes = file.SaveToMemory();

        TQuant_RsltFile_MemMap m("R.res");
        m.LoadFromMemory(bytes);
        m.SetSampleLevel("L9");
        const TQuant_CpndEntry& e = *m.mainResults[cpd]->dbEntry;
        EXPECT_DOUBLE_EQ(e.AvgRRF, 1.0) << c.what;
        EXPECT_NEAR(e.StdRRF, 0.141421, 1e-6) << c.what;
        EXPECT_DOUBLE_EQ(e.calib_level_info[0].rrf, 0.9) << c.what;
        EXPECT_DOUBLE_EQ(e.calib_level_info[1].rrf, 1.1) << c.what;
        EXPECT_TRUE(std::isinf(m.mainResults[cpd]->rslt.primaryHit.rrf)) << c.what;
        // A reload of the same file with the level unchanged.
        m.SetSampleLevel("L2");
        // The image still has the level "L2" with index 1 from the call before, so this load can
        // compute the sample's RRF by itself, and the call after it finds the same index.
        m.LoadFromMemory(bytes);
        m.SetSampleLevel("L2");
        EXPECT_DOUBLE_EQ(m.mainResults[cpd]->dbEntry->AvgRRF, 1.0) << c.what;
        EXPECT_DOUBLE_EQ(m.mainResults[cpd]->rslt.primaryHit.rrf, 0.5 * 40 / 20) << c.what;
    }
}

TEST(QuantRsltFile, SingleLevelRrfHasNoSpread) {
    TQuant_RsltFile_MemMap m("R.res");
    CalibrationPair(m, 0.8, 1.0);
    // The second level is switched off after the pair was built, which leaves the single RRF of
    // 0.8. With one value the divisor of the deviation would be 0, so StdRRF has to be 0 and not
    // NaN. Had the level still counted, the average would be 0.9.
    m.mainResults[1]->dbEntry.Edit().calib_level_info[1] = {-1, -1, 0, 0, 0};
    m.SetResponseFactors();
    EXPECT_DOUBLE_EQ(m.mainResults[1]->dbEntry->AvgRRF, 0.8);
    EXPECT_EQ(m.mainResults[1]->dbEntry->StdRRF, 0);
}

TEST(QuantRsltFile, QValues) {
    struct Case {
        const char* name;
        std::uint16_t mz;
        double measured;
        std::int16_t modified;
        std::uint16_t q;
        std::uint16_t identified;
    };
    // The expected ratio is 0.5. Being 0.1 away gives 85, being 0.05 away gives 93, and a large
    // distance stops at 1, so the value never wraps in its unsigned type. In the first case the mz
    // of 1 counts as no qualifier, and the measured 0.4 is not held against the hit.
    const Case cases[] = {
        {"no qualifier", 1, 0.4, 0, 100, 0},
        {"on target", 1380, 0.5, 0, 100, 0},
        {"off by 0.1", 1380, 0.4, 0, 85, 0},
        {"far off floors at 1", 1380, 50, 0, 1, 0},
        {"outside limits of a modified result", 1380, 0.4, 1, 85, 1},
        {"inside limits of a modified result", 1380, 0.45, 1, 93, 0},
    };
    for (const Case& c : cases) {
        TQuant_RsltFile_MemMap m("Q.res");
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry.Edit().qualifier_ion[0] = {c.mz, 500};
        rec->rslt.modified = c.modified;
        // The limits 0.42 to 0.58 are set in every case but count only when the result is marked
        // as modified. The ratio 0.4 lies outside them and sets identified to 1; 0.45 lies inside
        // and leaves it 0. The q value is the same with and without the mark.
        rec->rslt.qual_ratio_lo[0] = 0.42;
        rec->rslt.qual_ratio_hi[0] = 0.58;
        rec->rslt.primaryHit.response = 1000;
        // The qualifier's response is made from the main response, so that their quotient is
        // exactly the measured ratio of the case.
        rec->rslt.primaryHit.qualifier_resp[0] = 1000 * c.measured;
        m.mainResults.push_back(std::move(rec));
        m.SetQValues();
        EXPECT_EQ(m.mainResults[0]->rslt.primaryHit.qValue, c.q) << c.name;
        EXPECT_EQ(m.mainResults[0]->rslt.primaryHit.identified, c.identified) << c.name;
    }
    TQuant_RsltFile_MemMap m("Q.res");
    auto rec = std::make_unique<TQuant_RsltFile_Rec>();
    rec->dbEntry.Edit().qualifier_ion[0] = {1380, 500};
    rec->rslt.primaryHit.response = 1000;
    // A NaN fails every comparison, so it can slip through a plain limit check, and converting it
    // to an integer is undefined in C++. It has to end at the lowest value, 1.
    rec->rslt.primaryHit.qualifier_resp[0] = std::numeric_limits<double>::quiet_NaN();
    m.mainResults.push_back(std::move(rec));
    m.SetQValues();
    EXPECT_EQ(m.mainResults[0]->rslt.primaryHit.qValue, 1);
}

TEST(QuantRsltFile, SaveReplacesTheFileAndFailsCleanly) {
    test::ScratchDir dir;
    TQuant_RsltFile_MemMap m(dir / "VOC.res");
    Fill(m, 0);
    // A file with other contents is there beforehand, so the save has to replace it and not fail
    // or append.
    test::WriteBytes(dir / "VOC.res", {1, 2, 3});
    m.Save();
    EXPECT_EQ(test::ReadBytes(dir / "VOC.res"), m.SaveToMemory());
    // Saving does not create the missing folder but throws. The type of the exception is left open
    // here.
    TQuant_RsltFile_MemMap bad(dir / "missing-folder/VOC.res");
    EXPECT_ANY_THROW(bad.Save());
}

} // namespace
} // namespace sorvane
