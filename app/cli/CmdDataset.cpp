// SPDX-License-Identifier: MIT
// sorvane-cli dataset: opens a data set (a batch file, or a folder meaning its all-data entry)
// against a method and lists what the data grid would show row by row.
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include "datafolder/Log.h"
#include "model/AcqTimeSortColumn.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace sorvane::cli {

namespace {

// Lists a data set against a method on stdout, as one JSON object or as indented text.
// AddDatasetCommand fills the options during parsing and its callback hands them to RunDataset.
// That resolves the two paths, builds a TData on a cache of its own, refreshes it and checks it,
// and only then passes it to ToJson or PrintText. Both printers read the same refreshed TData and
// change nothing in it, so a value added to one normally belongs in the other too.
struct DatasetOptions {
    std::string data;
    std::string method;
    bool json = false;
};

std::string FolderName(const TDataFile& file) {
    return std::string(ExtractFileName(file.FileName));
}

// ordered_json keeps the keys in the order written here, so moving an entry changes the output.
nlohmann::ordered_json ToJson(const TData& data) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const TDataFile* file : data) {
        files.push_back({{"name", FolderName(*file)},
                         {"path", file->FileName},
                         {"failures", file->Messages},
                         {"needs_requant", data.NeedsRequant(*file)}});
    }
    const TDateTime calibrated = data.MethodCalibrated();
    // A zero calibration time means there is none to show: JSON gets null and the text listing a
    // dash. Both branches are wrapped in ordered_json because ?: needs one type, and a bare
    // nullptr would not stay a JSON null.
    return {{"compounds", data.Compound},
            {"levels", data.Level},
            {"calibrated", calibrated != 0 ? nlohmann::ordered_json(platform::ToIso8601(calibrated))
                                           : nlohmann::ordered_json(nullptr)},
            {"files", files}};
}

void PrintText(const TData& data, std::ostream& out) {
    const TDateTime calibrated = data.MethodCalibrated();
    out << "Method: " << data.MethodFile << "\n";
    out << "Calibrated: " << (calibrated != 0 ? platform::ToIso8601(calibrated) : "-") << "\n";
    out << "Compounds: " << data.Compound.size() << "\n";
    for (std::size_t i = 0; i < data.Compound.size(); ++i) {
        out << "  " << (i + 1) << "\t" << data.Compound[i] << "\n";
    }
    out << "Levels: " << data.Level.size() << "\n";
    for (const std::string& level : data.Level) {
        out << "  " << level << "\n";
    }
    out << "Data files: " << data.size() << "\n";
    for (const TDataFile* file : data) {
        out << "  " << FolderName(*file) << "\t" << file->FileName;
        // A row has two tab-separated fields, and a third only when the file needs quantitation.
        if (data.NeedsRequant(*file)) {
            out << "\tneeds quantitation (calibration changed)";
        }
        out << "\n";
        for (const std::string& line : file->Messages) {
            out << "    " << line << "\n";
        }
    }
}

void RunDataset(const DatasetOptions& options) {
    const TDataSetArgs args =
        ResolveDataSetArgs("dataset", options.data, options.method, kExitUsage);
    TLog log; // loads are reported through the data files' failure lines, not the log
    TDataCache cache(log);
    // The objects are declared in order of use, so they are destroyed in reverse: the data set
    // first, then the cache, then the log.
    TData data(args.dataSet, args.method, cache, {nullptr, TAcqTimeSortColumn::Lookup()});
    // Refresh has to come before the check and the printing, which look at its result.
    data.Refresh(OpeningProgress());
    CheckDataSet("dataset", data);
    if (options.json) {
        std::cout << JsonText(ToJson(data), 2) << "\n";
    } else {
        PrintText(data, std::cout);
    }
}

} // namespace

void AddDatasetCommand(CLI::App& app) {
    // CLI11 writes into these fields when it parses, after this function has returned. The copy of
    // the shared pointer in the callback keeps them alive until then.
    auto options = std::make_shared<DatasetOptions>();
    auto* cmd = app.add_subcommand(
        "dataset", "Open a data set (a batch file .svb, or a folder for all its data folders) "
                   "against a method and list its compounds, levels and data files");
    cmd->add_option("--data", options->data, "Batch file (.svb) or folder of data folders")
        ->required();
    cmd->add_option("--method", options->method, "Method folder (.M)")->required();
    cmd->add_flag("--json", options->json, "Print one JSON object");
    cmd->callback([options] { RunDataset(*options); });
}

} // namespace sorvane::cli
