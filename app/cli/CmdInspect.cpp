// SPDX-License-Identifier: MIT
// `sorvane-cli inspect FILE [--json]`: what a results file or quantitation database holds.
#include "CliSupport.h"
#include "Commands.h"

#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace sorvane::cli {
namespace {

using nlohmann::ordered_json;

// Missing reals (+inf) and values a damaged file may hold (NaN) print as null.
ordered_json Real(double v) {
    // Text later turns the null into an empty value, so such a field prints as its key alone in
    // the text form.
    return std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr);
}

// The kind decides which reader gets the file: Results and Database are loaded by the
// three-argument Inspect, DataMs goes to InspectDataMs, and Unknown is refused.
enum class FileKind { Results, Database, DataMs, Unknown };

// By content first: the archive class name, else which layout word holds 3, 4 or 5; then by
// name, so that a damaged file is still read by its own reader, which says what is wrong.
FileKind KindOf(const std::string& path) {
    // Asked first, so a file with the header of an MS data file goes to the MS reader even when
    // its name ends in .res or .mth.
    if (LooksLikeDataMs(path)) {
        return FileKind::DataMs;
    }
    std::ifstream in(platform::ToFsPath(path), std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cuts the buffer to the bytes really read. A file shorter than 64 bytes makes the read fail
    // but still reports its count, and one that does not open gives 0; the size tests below depend
    // on this.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // Matches two FF bytes at the start and the class name from byte 6; bytes 2 to 5 are not
    // compared. The size test comes before compare, which would throw on a start beyond the end.
    const auto archiveOf = [&](std::string_view className) {
        return head.rfind(std::string("\xFF\xFF", 2), 0) == 0 &&
               head.size() >= 6 + className.size() &&
               head.compare(6, className.size(), className) == 0;
    };
    // Reads a little-endian 16-bit word: bytes 04 00 give 4, while 00 04 give 1024. Past the end
    // it gives -1, which lies outside the accepted 3 to 5, so a short file matches no layout. The
    // casts keep bytes above 7F from turning negative.
    auto word = [&](std::size_t at) {
        return head.size() >= at + 2 ? static_cast<unsigned char>(head[at]) |
                                           static_cast<unsigned char>(head[at + 1]) << 8
                                     : -1;
    };
    const bool resLayout = word(kRsltFileLayoutOffset) >= 3 && word(kRsltFileLayoutOffset) <= 5;
    const bool qdbLayout = word(kQdbLayoutOffset) >= 3 && word(kQdbLayoutOffset) <= 5;
    const std::string name = platform::FromFsPath(platform::ToFsPath(path).filename());
    const std::string ext(ExtractFileExt(name));
    // The layout words are weak evidence, as small numbers occur in many files, so class names and
    // extensions are tried before them.
    if (archiveOf(kQdbClassName) || platform::EqualsIgnoreCase(ext, ".mth")) {
        return FileKind::Database;
    }
    if (archiveOf(kRsltFileClassName) || platform::EqualsIgnoreCase(ext, ".res")) {
        return FileKind::Results;
    }
    if (platform::EqualsIgnoreCase(ext, ".ms")) {
        return FileKind::DataMs;
    }
    // Both layout words may be in range at once; the results layout then wins.
    if (resLayout) {
        return FileKind::Results;
    }
    return qdbLayout ? FileKind::Database : FileKind::Unknown;
}

ordered_json EnvJson(const TQuant_Environment& env) {
    ordered_json levels = ordered_json::array();
    for (const std::string& id : env.level_id) {
        levels.push_back(id);
    }
    return {{"title", env.title},
            {"multiplier", Real(env.multiplier)},
            {"defSampleAmt", Real(env.defSampleAmt)},
            {"level_id", levels},
            {"db_timestamp", env.db_timestamp},
            {"calibrated", platform::ToIso8601(env.calibrated)}};
}

// Shared by both file kinds, so a field added here shows for results files and databases alike.
// The index is the position in the caller's list, counted from 0.
ordered_json EntryJson(std::size_t index, const TQuant_CpndEntry& e) {
    ordered_json quals = ordered_json::array();
    for (const auto& q : e.qualifier_ion) {
        quals.push_back({{"mz", q.mz}, {"rel_response", q.rel_response}});
    }
    return {{"index", index},
            {"compound_name", e.compound_name},
            {"target_mz", e.target_signal.mz},
            {"actual_rt", e.target_signal.actual_rt},
            {"qualifier_ions", quals},
            {"istd_peak_", e.istd_peak_},
            {"sequentialRecordNumber", e.sequentialRecordNumber}};
}

ordered_json ResultsJson(const TQuant_RsltFile_MemMap& m) {
    ordered_json compounds = ordered_json::array();
    for (std::size_t i = 0; i < m.mainResults.size(); ++i) {
        // The record and its dbEntry are both followed without a test, so the map must have been
        // loaded before this is called.
        const TQuant_RsltFile_Rec& r = *m.mainResults[i];
        const TQuant_Single_Hit& h = r.rslt.primaryHit;
        // Starts from the database entry and appends the measured values, so in each compound the
        // entry's fields come first.
        ordered_json c = EntryJson(i, *r.dbEntry);
        c["istdCpndLocation"] = r.rslt.istdCpndLocation;
        c["tgt_rt"] = h.tgt_rt;
        c["response"] = Real(h.response);
        c["determined_amt"] = Real(h.determined_amt);
        c["respRatio"] = Real(h.respRatio);
        c["qdel"] = h.qdel;
        c["modified"] = r.rslt.modified;
        c["identifiedChemStation"] = h.identifiedChemStation;
        c["identified"] = h.identified;
        c["qValueChemStation"] = h.qValueChemStation;
        c["qValue"] = h.qValue;
        c["rrf"] = Real(h.rrf);
        c["AvgRRF"] = Real(r.dbEntry->AvgRRF);
        c["StdRRF"] = Real(r.dbEntry->StdRRF);
        compounds.push_back(c);
    }
    // nResults is the number stated in the file's header and records the number of results loaded,
    // so the two can be compared in the output.
    return {{"layout", LayoutName(m.LoadedLayout)},
            {"env", EnvJson(m.header.env)},
            {"counts",
             {{"nResults", m.header.nResults},
              {"nTimeRefs", m.header.nTimeRefs},
              {"nIstds", m.header.nIstds},
              {"records", m.mainResults.size()}}},
            {"compounds", compounds},
            {"alternate_hits", m.alternateHits.size()}};
}

ordered_json QdbJson(const TQuant_QDB_MemMap& db) {
    ordered_json compounds = ordered_json::array();
    for (std::size_t i = 0; i < db.dbRec.size(); ++i) {
        compounds.push_back(EntryJson(i, db.dbRec[i]));
    }
    // Uses the same top-level keys as ResultsJson, with a fixed 0 for the alternate hits, because
    // PrintText reads these keys for either kind.
    return {{"layout", LayoutName(db.LoadedLayout)},
            {"env", EnvJson(db.env)},
            {"counts", {{"records", db.dbRec.size()}}},
            {"compounds", compounds},
            {"alternate_hits", 0}};
}

std::string Text(const ordered_json& v) {
    // Strings print without quotes, null as nothing, and the rest as JSON, so a list of levels
    // stays in brackets on one line.
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : JsonText(v);
}

// One "key: value" line per field; compounds as indented blocks.
void PrintText(const ordered_json& j) {
    // The object is const, and looking up a missing key in a const JSON object is undefined, so
    // layout, env, counts, alternate_hits and compounds must be present in whatever is passed in.
    std::cout << "layout: " << Text(j["layout"]) << "\n";
    for (const auto& [k, v] : j["env"].items()) {
        std::cout << k << ": " << Text(v) << "\n";
    }
    for (const auto& [k, v] : j["counts"].items()) {
        std::cout << k << ": " << Text(v) << "\n";
    }
    std::cout << "alternate hits: " << Text(j["alternate_hits"]) << "\n";
    for (const auto& c : j["compounds"]) {
        std::cout << "compound " << Text(c["index"]) << "\n";
        for (const auto& [k, v] : c.items()) {
            // The index already stands in the heading of the block.
            if (k != "index") {
                std::cout << "  " << k << ": " << Text(v) << "\n";
            }
        }
    }
}

// Loads and converts inside the try block and prints after it, so a file that fails to load leaves
// stdout empty.
int Inspect(const std::string& path, FileKind kind, bool json) {
    ordered_json out;
    try {
        // Any kind but Database is read as a results file; the caller has already dealt with MS
        // data and unknown files.
        if (kind == FileKind::Database) {
            TQuant_QDB_MemMap db(path);
            db.Load();
            out = QdbJson(db);
        } else {
            TQuant_RsltFile_MemMap m(path);
            m.Load();
            out = ResultsJson(m);
        }
    } catch (const ReadError& e) {
        // Handled apart from other exceptions because a ReadError also knows the byte at which
        // reading stopped. The general handler below adds the path instead.
        std::cerr << "inspect: " << OneLine(e.what()) << " (byte " << e.offset() << ")\n";
        return kExitError;
    } catch (const std::exception& e) {
        std::cerr << "inspect: " << path << ": " << OneLine(e.what()) << "\n";
        return kExitError;
    }
    if (json) {
        std::cout << JsonText(out, 2) << "\n";
    } else {
        PrintText(out);
    }
    return kExitOk;
}

int Inspect(const std::string& path, bool json) {
    // Tested first, because KindOf would otherwise judge a missing file by its extension or call
    // it unknown.
    if (!platform::FileExists(path)) {
        std::cerr << "inspect: " << path << ": the file does not exist\n";
        return kExitError;
    }
    switch (const FileKind kind = KindOf(path)) {
    case FileKind::DataMs:
        return InspectDataMs(path, json);
    case FileKind::Unknown:
        std::cerr << "inspect: " << path
                  << ": not a results file, method database or MS data file\n";
        return kExitError;
    default:
        // The third argument selects the overload above, so this is not a recursion.
        return Inspect(path, kind, json);
    }
}

} // namespace

void AddInspectCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("inspect", "Show what a results file, quantitation database "
                                              "or MS data file holds");
    // Parsing happens after this function returns, so the two values live on the heap and the
    // callback shares their ownership.
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "the file to inspect")->required();
    cmd->add_flag("--json", *json, "print one JSON object");
    cmd->callback([file, json] {
        const int rc = Inspect(*file, *json);
        // A callback returns nothing, so a failing code leaves as CLI::RuntimeError, which carries
        // it to the code that handles CLI11's exceptions.
        if (rc != kExitOk) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace sorvane::cli
