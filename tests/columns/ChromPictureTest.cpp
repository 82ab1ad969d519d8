// SPDX-License-Identifier: MIT
// Whole chromatogram pictures of data folders written for the purpose: the source file chosen by
// the target value, the qualifiers, the retention-time line, the integration with responses
// interpolated from DATA.MS, and the failures that give an empty picture or the error text.
#include "columns/ChromGeometry.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "fixtures/DataMsWriter.h"
#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace sorvane {
namespace {

using P = TChromPoint;

// Scans every second from 0 to 60 s.  Ion 1380 is a triangle over 100 counts peaking at 30 s
// (1100 counts, 5 s half width); ion 1420 the same at half height; ion 1400 is absent.
// DATASIM.MS holds ion 1400 only, as a triangle peaking at 30 s.
double Triangle(std::uint32_t t, double height) {
    return 100 + height * std::max(0.0, 1.0 - std::abs(double(t) - 30000.0) / 5000.0);
}

void WriteMs(const std::string& path, bool sim, bool damaged) {
    fixtures::DataMsWriter w;
    for (std::uint32_t t = 0; t <= 60000; t += 1000) {
        if (sim) {
            w.AddScan(t, {fixtures::MzPoint(70.0, std::uint32_t(Triangle(t, 4000)))});
        } else {
            w.AddScan(t, {fixtures::MzPoint(71.0, std::uint32_t(Triangle(t, 500))),
                          fixtures::MzPoint(69.0, std::uint32_t(Triangle(t, 1000)))});
        }
    }
    std::vector<std::uint8_t> bytes = w.Bytes();
    if (damaged) {
        // Scan 27's spectrum lies far beyond the end of the file.
        const std::size_t at = w.DirectoryByte() + 12 * 27;
        bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0x7F;
    }
    test::WriteBytes(path, bytes);
}

// The window runs from 15 s to 45 s; the expected time is 30 s; the target integration runs
// from 26.5 s to 34 s over a baseline of 100, the first qualifier's from 27 s to 33 s.
std::unique_ptr<TQuant_RsltFile_Rec> Record(std::int16_t m, std::uint16_t qdel = 0,
                                            std::uint32_t expRt = 30000) {
    auto rec = std::make_unique<TQuant_RsltFile_Rec>();
    auto& e = rec->dbEntry.Edit();
    e.compound_name = "C" + std::to_string(m);
    e.target_signal.mz = m;
    e.target_signal.actual_rt = 30000;
    e.rt_d_left = 0.25;
    e.rt_d_right = 0.25;
    e.qualifier_ion[0].mz = 1420;
    e.qualifier_ion[1].mz = 0;
    e.qualifier_ion[2].mz = 1380;
    rec->rslt.istdCpndLocation = -1;
    rec->rslt.adjustedExpRt = expRt;
    auto& h = rec->rslt.primaryHit;
    h.qdel = qdel;
    h.starting_time = 26500;
    h.ending_time = 34000;
    h.starting_baseline = 100;
    h.ending_baseline = 100;
    h.qualifier_st_time[0] = 27000;
    h.qualifier_end_time[0] = 33000;
    h.qualifier_st_bl[0] = 100;
    h.qualifier_end_bl[0] = 100;
    return rec;
}

enum Compound { kNormal, kSim, kOne, kZero, kDeleted, kEarlyRt, kNoIntegration, kCount };

struct Folder {
    bool dataMs = true;
    bool dataSim = false;
    bool damaged = false;
};

class ChromPicture : public ::testing::Test {
  protected:
    TDataFile& Add(const std::string& name, const Folder& f) {
        const auto dir = std::filesystem::path(scratch_.str()) / (name + ".D");
        std::filesystem::create_directories(dir);
        TQuant_RsltFile_MemMap map((dir / "VOC.res").string());
        map.mainResults.push_back(Record(1380));
        map.mainResults.push_back(Record(-1400));
        map.mainResults.push_back(Record(1));
        map.mainResults.push_back(Record(0));
        map.mainResults.push_back(Record(1380, 1));
        map.mainResults.push_back(Record(1380, 0, 15000));
        auto none = Record(1380);
        none->rslt.primaryHit.starting_time = none->rslt.primaryHit.ending_time = 0;
        map.mainResults.push_back(std::move(none));
        map.header.nResults = kCount;
        map.Save();
        if (f.dataMs) {
            WriteMs((dir / "DATA.MS").string(), false, f.damaged);
        }
        if (f.dataSim) {
            WriteMs((dir / "DATASIM.MS").string(), true, false);
        }
        files_.push_back(std::make_unique<TDataFile>(dir.string(), nullptr, log_));
        files_.back()->BindMethod("VOC");
        files_.back()->Refresh();
        return *files_.back();
    }

    const TChromGeometry& Picture(TDataFile& file, int compound, TChromSignal signal,
                                  int size = 30) {
        ComputeChromGeometry(TDataCompound{&file, compound}, signal, {0, 0, size, size}, *buffer_,
                             geometry_);
        return geometry_;
    }

    test::ScratchDir scratch_;
    TLog log_;
    std::vector<std::unique_ptr<TDataFile>> files_;
    std::unique_ptr<TSignal> buffer_ = std::make_unique<TSignal>();
    TChromGeometry geometry_;
};

TEST_F(ChromPicture, TargetTraceLineAndIntegrationWorkedOutByHand) {
    TDataFile& f = Add("plain", {});
    const TChromGeometry& g = Picture(f, kNormal, TChromSignal::Target);
    // R = (2, 2, 27, 27); the window holds scans 15 ... 44: 29 s over 25 px, 1000 counts over
    // 25 px.
    EXPECT_EQ(g.Rect, (TChromRect{2, 2, 27, 27}));
    EXPECT_EQ(g.Source, TChromSource::DataMs);
    EXPECT_EQ(g.Mz, 1380);
    EXPECT_FALSE(g.Qualifier);
    ASSERT_GE(g.Trace.size(), 10u);
    EXPECT_EQ(g.Trace.front(), (P{2, 27}));
    // x(30 s) = 2 + 15000 * 25 / 29000 = 14.93.
    EXPECT_EQ(g.RtLineX, 15);
    // Start 26.5 s: x 11.91 -> 12, response 400 interpolated between 300 and 500, y 19.5 -> 20
    // (half to even); end 34 s on a scan: x 18.38 -> 18, response 300, y 22; baseline y 27.
    ASSERT_TRUE(g.Integration.has_value());
    EXPECT_EQ(*g.Integration, (std::array<P, 4>{P{12, 20}, P{12, 27}, P{18, 27}, P{18, 22}}));
    EXPECT_TRUE(g.Error.empty());
    EXPECT_TRUE(g.ErrorText().empty());
}

TEST_F(ChromPicture, EdgeCases) {
    TDataFile& plain = Add("plain", {});
    TDataFile& sim = Add("sim", {.dataSim = true});
    TDataFile& noMs = Add("noms", {.dataMs = false});
    TDataFile& simOnly = Add("simonly", {.dataMs = false, .dataSim = true});
    const struct {
        const char* name;
        TDataFile* file;
        int compound;
        TChromSignal signal;
        TChromSource source;
        int mz;
        bool trace;
        bool line;
        bool integration;
    } cases[] = {
        {"Q1 is drawn from its own ion", &plain, kNormal, TChromSignal::Q1, TChromSource::DataMs,
         1420, true, true, true},
        {"Q2 of ion 0 means no ion", &plain, kNormal, TChromSignal::Q2, TChromSource::None, -1,
         false, false, false},
        {"Q3 has no integration times", &plain, kNormal, TChromSignal::Q3, TChromSource::DataMs,
         1380, true, true, false},
        {"-1400 with DATASIM.MS", &sim, kSim, TChromSignal::Target, TChromSource::DataSimMs, 1400,
         true, true, true},
        {"-1400 without DATASIM.MS: flat in DATA.MS", &plain, kSim, TChromSignal::Target,
         TChromSource::DataMs, 1400, false, false, false},
        {"SIM trace without DATA.MS: no end responses", &simOnly, kSim, TChromSignal::Target,
         TChromSource::DataSimMs, 1400, true, true, false},
        {"target 1 draws nothing", &plain, kOne, TChromSignal::Target, TChromSource::None, -1,
         false, false, false},
        {"target 1 draws no qualifier either", &plain, kOne, TChromSignal::Q1, TChromSource::None,
         -1, false, false, false},
        {"target 0 extracts the total signal", &plain, kZero, TChromSignal::Target,
         TChromSource::DataMs, 0, true, true, true},
        {"deleted: trace and line only", &plain, kDeleted, TChromSignal::Target,
         TChromSource::DataMs, 1380, true, true, false},
        {"expected time at the left edge: no line", &plain, kEarlyRt, TChromSignal::Target,
         TChromSource::DataMs, 1380, true, false, true},
        {"no integration times", &plain, kNoIntegration, TChromSignal::Target, TChromSource::DataMs,
         1380, true, true, false},
        {"missing DATA.MS", &noMs, kNormal, TChromSignal::Target, TChromSource::None, -1, false,
         false, false},
        {"compound beyond the results", &plain, kCount, TChromSignal::Target, TChromSource::None,
         -1, false, false, false},
    };
    for (const auto& c : cases) {
        const TChromGeometry& g = Picture(*c.file, c.compound, c.signal);
        EXPECT_EQ(g.Source, c.source) << c.name;
        EXPECT_EQ(g.Mz, c.mz) << c.name;
        EXPECT_EQ(!g.Trace.empty(), c.trace) << c.name;
        EXPECT_EQ(g.RtLineX.has_value(), c.line) << c.name;
        EXPECT_EQ(g.Integration.has_value(), c.integration) << c.name;
        EXPECT_EQ(g.Qualifier, c.signal != TChromSignal::Target) << c.name;
        EXPECT_TRUE(g.Error.empty()) << c.name << ": " << g.Error;
    }
}

TEST_F(ChromPicture, ADamagedSpectrumShowsTheStepAndTheMessage) {
    TDataFile& f = Add("damaged", {.damaged = true});
    const TChromGeometry& g = Picture(f, kNormal, TChromSignal::Target);
    // The extraction stops at scan 27 (12 points kept and drawn); the response at the start of
    // the integration (26.5 s) interpolates towards scan 27 and fails after the start column is
    // computed.
    EXPECT_FALSE(g.Trace.empty());
    EXPECT_FALSE(g.Integration.has_value());
    EXPECT_EQ(g.DebugStep, 10);
    EXPECT_FALSE(g.Error.empty());
    EXPECT_EQ(g.ErrorText().rfind("Debugstep 10\r\n", 0), 0u) << g.ErrorText();
    // The next picture starts clean.
    TDataFile& plain = Add("plain", {});
    EXPECT_TRUE(Picture(plain, kNormal, TChromSignal::Target).Error.empty());
}

TEST_F(ChromPicture, TheBufferIsEmptiedBeforeEveryExtraction) {
    TDataFile& plain = Add("plain", {});
    Picture(plain, kNormal, TChromSignal::Target);
    ASSERT_GT(buffer_->size, 0);
    // A window on one scan leaves GetEic's signal untouched: the old points must not show.
    auto& rec = *plain.QuantRes->obj().mainResults[kNormal];
    rec.dbEntry.Edit().rt_d_left = rec.dbEntry.Edit().rt_d_right = 0.001;
    const TChromGeometry& g = Picture(plain, kNormal, TChromSignal::Target);
    EXPECT_EQ(buffer_->size, 0);
    EXPECT_TRUE(g.Trace.empty());
    EXPECT_FALSE(g.RtLineX.has_value());
}

TEST_F(ChromPicture, LargerCellsScaleTheSamePicture) {
    TDataFile& f = Add("plain", {});
    for (int size : {20, 30, 50, 80, 120, 200}) {
        const TChromGeometry& g = Picture(f, kNormal, TChromSignal::Target, size);
        EXPECT_EQ(g.Rect, (TChromRect{2, 2, size - 3, size - 3}));
        ASSERT_FALSE(g.Trace.empty()) << size;
        EXPECT_LE(g.Trace.size(), static_cast<std::size_t>(size - 5)) << size;
        for (const P& p : g.Trace) {
            EXPECT_TRUE(p.x >= 2 && p.x <= size - 3 && p.y >= 2 && p.y <= size - 3) << size;
        }
        // The peak top (the lowest y) sits at the expected retention time.
        const auto top =
            std::min_element(g.Trace.begin(), g.Trace.end(), [](P a, P b) { return a.y < b.y; });
        EXPECT_LE(std::abs(top->x - *g.RtLineX), 1 + size / 30) << size;
    }
}

} // namespace
} // namespace sorvane
