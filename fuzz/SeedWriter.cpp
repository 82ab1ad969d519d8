// SPDX-License-Identifier: MIT
// sorvane-fuzz-seeds CORPUS [--real DIR]: writes the seed corpus of every fuzz target into
// CORPUS/<target>/.  Binary seeds come from the fixture writers in every layout; with --real,
// each DATA.MS under DIR is also condensed into a small file of its first scans.
#include "SeedWriter.h"

#include "datafolder/DataMs.h"
#include "fixtures/DataMsWriter.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/BinaryWriter.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace sorvane::fuzz {

// Adds to the count as soon as the folder exists, before anything is written, so a seed whose
// write then fails is still counted. Both Add overloads get their file path here; WriteColumnSeeds
// calls it directly because TColumns saves itself to a path. The same target and name given twice
// yield one path but count twice.
std::string SeedSink::Path(std::string_view target, std::string_view name) {
    const std::filesystem::path dir = std::filesystem::path(corpus_) / std::string(target);
    std::filesystem::create_directories(dir);
    ++count_;
    return (dir / std::string(name)).string();
}

void SeedSink::Add(std::string_view target, std::string_view name, std::string_view bytes) {
    platform::WriteFileAtomically(Path(target, name), bytes);
}

void SeedSink::Add(std::string_view target, std::string_view name,
                   const std::vector<std::uint8_t>& b) {
    // The view only borrows the vector's bytes, which lasts long enough because the write finishes
    // within this call.
    Add(target, name, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

namespace {

// Appends to the image but sets the header counts from the arguments, so the two agree only when
// the image starts out empty. Both counts are stored in 16 bits, which limits `records` to 32767.
void FillImage(TQuant_RsltFile_MemMap& image, int records, int hits) {
    image.header.env = fixtures::SampleEnvironment();
    for (int k = 0; k < records; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = fixtures::SampleCompound(k);
        // The first record is the internal standard of the others.
        rec->rslt = fixtures::SampleResults(k, static_cast<std::int16_t>(k == 0 ? -1 : 0));
        image.mainResults.push_back(std::move(rec));
    }
    for (int h = 0; h < hits; ++h) {
        image.alternateHits.push_back(fixtures::SampleHit(h));
    }
    image.header.nResults = static_cast<std::int16_t>(records);
    // Record 0 is the only internal standard, so the count is 1 as soon as there is any record and
    // 0 for an empty file.
    image.header.nIstds = records > 0 ? 1 : 0;
}

// The layouts that need a fixture writer. 2009 is not listed because WriteQuantSeeds produces it
// with Sorvane's own SaveToMemory and Serialize.
constexpr QuantLayout kFixedLayouts[] = {QuantLayout::Pre_D_00_00, QuantLayout::D_00_00,
                                         QuantLayout::L2002};

// Each shape gives a results file and a database in four layouts, so three shapes make 24 seeds.
void WriteQuantSeeds(SeedSink& sink) {
    // Pairs of records and alternate hits: an empty file, the internal standard alone, and a file
    // with both kinds of entry, whose tag is "3r2h".
    const int shapes[][2] = {{0, 0}, {1, 0}, {3, 2}};
    for (const auto& shape : shapes) {
        TQuant_RsltFile_MemMap image;
        FillImage(image, shape[0], shape[1]);
        const std::string tag = std::to_string(shape[0]) + "r" + std::to_string(shape[1]) + "h";
        for (const QuantLayout layout : kFixedLayouts) {
            sink.Add("rsltfile", std::string(LayoutName(layout)) + "_" + tag + ".res",
                     fixtures::OldResultsFileBytes(image, layout));
            // The entries are copied, since the image keeps its records for the next layout and
            // for the 2009 seeds below.
            std::vector<TQuant_CpndEntry> entries;
            for (const auto& rec : image.mainResults) {
                entries.push_back(*rec->dbEntry);
            }
            sink.Add("qdb", std::string(LayoutName(layout)) + "_" + tag + ".mth",
                     fixtures::OldQdbFileBytes(image.header.env, entries, layout));
        }
        sink.Add("rsltfile", "2009_" + tag + ".res", image.SaveToMemory());
        TQuant_QDB_MemMap qdb;
        qdb.env = image.header.env;
        for (const auto& rec : image.mainResults) {
            qdb.dbRec.push_back(*rec->dbEntry);
        }
        BinaryWriter w;
        qdb.Serialize(w, 0);
        sink.Add("qdb", "2009_" + tag + ".mth", w.Bytes());
    }
}

// Every value follows from the scan number, so each run of the tool gives the same scans. Scan 7
// has 1 + 7 % 5 = 3 points, at masses 41, 54.05 and 67.1 with abundances 100, 7079 and 14058, and
// its time is 60000 + 7 * 350 = 62450.
fixtures::DataMsWriter SampleRun(int scans, fixtures::DataMsMassOrder order) {
    fixtures::DataMsWriter w;
    w.texts = {"Sample 01 \xE9", "VOC mix", "analyst", "27 Jan 11  10:25 pm", "VOC.M"};
    w.massOrder = order;
    for (int s = 0; s < scans; ++s) {
        std::vector<fixtures::DataMsPoint> points;
        for (int k = 0; k < 1 + s % 5; ++k) {
            points.push_back(fixtures::MzPoint(40.0 + 13.05 * k + s % 3, 100u + 997u * s * k));
        }
        w.AddScan(60000u + 350u * static_cast<unsigned>(s), std::move(points));
    }
    return w;
}

// Twelve scans pass through all point counts from one to five twice; zero scans give a file with
// no spectra.
void WriteDataMsSeeds(SeedSink& sink) {
    sink.Add("datams", "empty.ms", SampleRun(0, fixtures::DataMsMassOrder::Descending).Bytes());
    sink.Add("datams", "desc.ms", SampleRun(12, fixtures::DataMsMassOrder::Descending).Bytes());
    sink.Add("datams", "asc.ms", SampleRun(7, fixtures::DataMsMassOrder::Ascending).Bytes());
    sink.Add("datams", "mixed.ms", SampleRun(5, fixtures::DataMsMassOrder::AsGiven).Bytes());
}

// A real run cut to its first scans, written again by the fixture writer.
void CondenseRealRun(SeedSink& sink, const std::filesystem::path& file, const std::string& name) {
    TDataMs ms(file.string());
    ms.Load();
    fixtures::DataMsWriter w;
    w.texts = {ms.SampleName(), ms.MiscInfo(), ms.User(), ms.AcqTimeText(), ms.AcqMethod()};
    w.massOrder = fixtures::DataMsMassOrder::AsGiven;
    // At most 40 scans are kept, which keeps the seed small however long the run is; shorter runs
    // are taken whole.
    for (int s = 0; s < std::min(ms.NumSpectra(), 40); ++s) {
        // Must come before the Spec calls below: they take no scan number and refer to the
        // spectrum read last.
        ms.ReadSpectrum(s);
        fixtures::DataMsScan scan;
        scan.rtMs = ms.RetTime(s);
        scan.hasTotalSignal = true;
        scan.totalSignal = ms.TotalSignal(s);
        for (int i = 0; i < ms.SpecPeakCount(); ++i) {
            scan.points.push_back(fixtures::MzPoint(ms.SpecMass(i), ms.SpecAbundance(i)));
        }
        w.AddScan(std::move(scan));
    }
    sink.Add("datams", "real_" + name + ".ms", w.Bytes());
}

void WriteRealSeeds(SeedSink& sink, const std::filesystem::path& dir) {
    std::error_code ec;
    // Errors go to `ec` instead of being thrown: a folder that cannot be opened, or a failing
    // step, ends the walk quietly and keeps the seeds written so far. File names are compared with
    // case, so "data.ms" is passed over.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() != "DATA.MS") {
            continue;
        }
        // Caught per file, so one run that cannot be read does not end the walk. The seed is named
        // after the run's folder: SAMPLE01.D/DATA.MS becomes real_SAMPLE01.D.ms.
        try {
            CondenseRealRun(sink, it->path(), it->path().parent_path().filename().string());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skipped %s: %s\n", it->path().string().c_str(), e.what());
        }
    }
}

} // namespace
} // namespace sorvane::fuzz

int main(int argc, char** argv) {
    // argv[2] is looked at only when argc is 4, so it is never null here. Wrong usage returns 2, a
    // failure while writing returns 1.
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--real")) {
        std::fprintf(stderr, "usage: %s CORPUS [--real DIR]\n", argv[0]);
        return 2;
    }
    try {
        sorvane::fuzz::SeedSink sink(argv[1]);
        sorvane::fuzz::WriteQuantSeeds(sink);
        sorvane::fuzz::WriteDataMsSeeds(sink);
        sorvane::fuzz::WriteTextSeeds(sink);
        if (argc == 4) {
            sorvane::fuzz::WriteRealSeeds(sink, argv[3]);
        }
        std::printf("%d seeds written to %s\n", sink.Count(), argv[1]);
    } catch (const std::exception& e) {
        // The first exception ends the run; seeds already written stay in the corpus folder.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
