// SPDX-License-Identifier: MIT
// sorvane-cli chrom: the chromatogram grid's picture of one data file, compound and signal, as
// the geometry in JSON, as SVG or as PNG.
#include "ChromImage.h"
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "columns/ChromGeometry.h"
#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "datafolder/XFDataMs.h"
#include "datafolder/XFQuant.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane::cli {

namespace {

// Computes one chromatogram picture and writes it in the requested forms. Run checks the signal
// name before any data is read, loads the data set, finds the file and has CheckReadable reject
// unreadable files or a bad compound number. ComputeChromGeometry then fills a single
// TChromGeometry, from which the SVG, PNG, JSON and text are all made, so they show the same
// points. Errors leave through Fail with an exit code.
struct ChromOptions {
    std::string data;
    std::string method;
    std::string file;
    int compound = 0;
    std::string signal = "target";
    int size = 50;
    bool json = false;
    std::string png;
    std::string svg;
};

[[noreturn]] void Fail(const std::string& message, int code) {
    cli::Fail("chrom", message, code);
}

std::string FolderName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The data file named NAME.D (or NAME, or the folder's full path), ignoring case.
TDataFile* FindFile(const TData& data, const std::string& name) {
    // A path is cut down to its last part, so its parent folders are not compared. Trailing
    // separators go first, because the filename of "S1.D/" is empty.
    const std::string wanted = FolderName(WithoutTrailingSeparators(name));
    for (std::size_t i = 0; i < data.size(); ++i) {
        TDataFile* f = data[i];
        const std::string have = FolderName(f->FileName);
        // S1, s1.d and runs/S1.D all find the folder S1.D.
        if (platform::SameTextIgnoreCase(have, wanted) ||
            platform::SameTextIgnoreCase(have, wanted + ".D")) {
            return f;
        }
    }
    return nullptr;
}

// The files the picture needs must have been read: the results file, and the MS data file the
// trace comes from when it exists.
void CheckReadable(const TDataFile& f, int compound) {
    // Comes first because the compound count and target below are read from the loaded results.
    if (!f.QuantRes->IsLoaded()) {
        Fail("the results file " + f.QuantRes->FileName() + " could not be read" +
                 (f.QuantRes->LastError().empty() ? "" : ": " + f.QuantRes->LastError()),
             kExitError);
    }
    const auto count = static_cast<int>(f.QuantRes->obj().mainResults.size());
    if (compound < 1 || compound > count) {
        Fail("compound " + std::to_string(compound) + " is not between 1 and " +
                 std::to_string(count) + " (" + FolderName(f.FileName) + ")",
             kExitError);
    }
    // The target's mz decides which file the trace comes from, whichever signal was asked for. The
    // range check above makes the index compound - 1 valid.
    const std::int16_t m = f.QuantRes->obj()
                               .mainResults[static_cast<std::size_t>(compound - 1)]
                               ->dbEntry->target_signal.mz;
    for (const TXFDataMs* ms : {static_cast<const TXFDataMs*>(f.DataMs.get()),
                                static_cast<const TXFDataMs*>(f.DataSimMs.get())}) {
        // True for just one of the two files: "this is DataSimMs" must agree with "DataSimMs is
        // the source". If the source is DataSimMs, the DataMs pass compares false with true and is
        // skipped.
        const bool used = (ms == f.DataSimMs.get()) ==
                          (ChromSourceFor(m, f.DataSimMs->Exists()) == TChromSource::DataSimMs);
        // A file that does not exist is no error here; the picture is then computed without it.
        if (used && ms->Exists() && !ms->IsLoaded()) {
            Fail(ms->FileName() + " could not be read" +
                     (ms->LastError().empty() ? "" : ": " + ms->LastError()),
                 kExitError);
        }
    }
}

nlohmann::json PointJson(const TChromPoint& p) {
    return nlohmann::json::array({p.x, p.y});
}

// Every key is written each time, with null where the picture has no such part, so a reader can
// tell "none" from a missing key.
nlohmann::json GeometryJson(const TChromGeometry& g) {
    nlohmann::json j;
    const char* source = ChromSourceName(g.Source);
    j["source"] = source ? nlohmann::json(source) : nlohmann::json(nullptr);
    j["rect"] = {g.Rect.Left, g.Rect.Top, g.Rect.Right, g.Rect.Bottom};
    j["trace"] = nlohmann::json::array();
    for (const TChromPoint& p : g.Trace) {
        j["trace"].push_back(PointJson(p));
    }
    j["rt_line"] = g.RtLineX ? nlohmann::json(*g.RtLineX) : nlohmann::json(nullptr);
    j["integration"] = nullptr;
    if (g.Integration) {
        j["integration"] = nlohmann::json::array();
        for (const TChromPoint& p : *g.Integration) {
            j["integration"].push_back(PointJson(p));
        }
    }
    j["error"] = g.Error.empty() ? nlohmann::json(nullptr) : nlohmann::json(g.ErrorText());
    return j;
}

// One line per item, name and value parted by a tab. The trace is given as a point count only; its
// points are in the JSON.
void PrintText(const TChromGeometry& g) {
    const char* source = ChromSourceName(g.Source);
    std::cout << "source\t" << (source ? source : "none") << "\n"
              << "rect\t" << g.Rect.Left << " " << g.Rect.Top << " " << g.Rect.Right << " "
              << g.Rect.Bottom << "\n"
              << "trace\t" << g.Trace.size() << " points\n"
              << "rt_line\t" << (g.RtLineX ? std::to_string(*g.RtLineX) : "none") << "\n"
              << "integration\t" << (g.Integration ? "yes" : "none") << "\n";
    if (!g.Error.empty()) {
        std::cout << "error\t" << g.ErrorText() << "\n";
    }
}

void Write(const std::string& path, const std::string& bytes) {
    try {
        platform::WriteFileAtomically(path, bytes);
    } catch (const std::exception& e) {
        Fail(e.what(), kExitError); // a FileError names the file
    }
}

TChromSignal ParseSignal(const std::string& s) {
    // The order must follow the values of TChromSignal, since the index is cast to it: "q1" at
    // index 1 becomes the signal with value 1. The array also needs at least kChromSignalKinds
    // names.
    const std::string names[] = {"target", "q1", "q2", "q3"};
    for (int i = 0; i < kChromSignalKinds; ++i) {
        if (platform::EqualsIgnoreCase(s, names[i])) {
            return static_cast<TChromSignal>(i);
        }
    }
    Fail("--signal is target, q1, q2 or q3, not \"" + s + "\"", kExitUsage);
}

void Run(const ChromOptions& o) {
    const TChromSignal signal = ParseSignal(o.signal);
    const TDataSetArgs args = ResolveDataSetArgs("chrom", o.data, o.method, kExitError);
    TLog log;
    TDataCache cache(log);
    TData data(args.dataSet, args.method, cache);
    data.Refresh();
    TDataFile* file = FindFile(data, o.file);
    if (file == nullptr) {
        Fail("no data file \"" + o.file + "\" in " + o.data, kExitError);
    }
    CheckReadable(*file, o.compound);
    auto buffer = std::make_unique<TSignal>();
    TChromGeometry g;
    // The option counts compounds from 1 and TDataCompound from 0, so --compound 1 passes 0. The
    // rectangle is the whole cell from (0, 0), the same size the image writers get.
    ComputeChromGeometry(TDataCompound{file, o.compound - 1}, signal, {0, 0, o.size, o.size},
                         *buffer, g);
    if (!o.svg.empty()) {
        Write(o.svg, ChromSvg(g, o.size));
    }
    if (!o.png.empty()) {
        const auto png = PngBytes(ChromRaster(g, o.size));
        // Built from the iterator pair, so zero bytes inside the PNG are kept.
        Write(o.png, std::string(png.begin(), png.end()));
    }
    // JSON is printed alongside any picture files; the plain text appears only when neither JSON
    // nor a file was asked for.
    if (o.json) {
        std::cout << JsonText(GeometryJson(g)) << "\n";
    } else if (o.svg.empty() && o.png.empty()) {
        PrintText(g);
    }
}

} // namespace

void AddChromCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "chrom", "The chromatogram picture of one data file, compound and signal");
    // Held by the callback too, so the bound members outlive this function and are there when the
    // command line is parsed.
    auto o = std::make_shared<ChromOptions>();
    cmd->add_option("--data", o->data, "batch file (*.svb) or folder of data folders")->required();
    cmd->add_option("--method", o->method, "method folder (*.M)")->required();
    cmd->add_option("--file", o->file, "data folder name (NAME.D)")->required();
    // Only its presence is checked here; the upper limit depends on the results file and is tested
    // by CheckReadable.
    cmd->add_option("--compound", o->compound, "compound number, from 1")->required();
    cmd->add_option("--signal", o->signal, "target, q1, q2 or q3 (default target)");
    // The upper limit bounds the raster: 4096 x 4096 pixels take 50,331,648 bytes, and the
    // uncompressed PNG is slightly larger.
    cmd->add_option("--size", o->size, "picture cell size in pixels (default 50)")
        ->check(CLI::Range(6, 4096));
    cmd->add_flag("--json", o->json,
                  "print the geometry: source, rect, trace, rt_line, integration, error");
    cmd->add_option("--png", o->png, "write the picture as PNG");
    cmd->add_option("--svg", o->svg, "write the picture as SVG");
    cmd->callback([o] { Run(*o); });
}

} // namespace sorvane::cli
