// SPDX-License-Identifier: MIT
// sorvane-cli export: a data set (a batch file, or a folder meaning its all-data entry) against a
// method, exported to tab-separated text or to an Excel workbook with a column configuration.
#include "Commands.h"
#include "DataSetArgs.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#if defined(_WIN32)
#include <io.h>
#define SORVANE_STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define SORVANE_STDERR_IS_TERMINAL() (::isatty(STDERR_FILENO) != 0)
#endif

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "export/ExcelExporter.h"
#include "export/TextExporter.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "model/Review.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane::cli {

namespace {

struct ExportOptions {
    std::string data;
    std::string method;
    std::string format;
    std::string columns;
    std::string out;
    std::string exclude;
    std::string copyTo;
};

[[noreturn]] void Fail(const std::string& message, int code) {
    std::cerr << "export: " << message << "\n";
    throw CLI::RuntimeError(code);
}

TTextExportOptions ParseExclusions(const std::string& list) {
    TTextExportOptions options;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        const std::string word = platform::AsciiLower(platform::Trim(item));
        if (word == "zero") {
            options.ExcludeZeroConc = true;
        } else if (word == "unqualified") {
            options.ExcludeUnqualified = true;
        } else if (word == "rejected") {
            options.ExcludeRejectedSamples = true;
        } else if (!word.empty()) {
            Fail("unknown exclusion \"" + word + "\" (zero, unqualified, rejected)", kExitUsage);
        }
    }
    return options;
}

// --out without the extension of the format; the file-name rule without --out.
std::string FileBase(const ExportOptions& options, const TData& data, const std::string& ext) {
    if (options.out.empty()) {
        return ExportFileBase(data.BatchPath, platform::NowLocal());
    }
    if (platform::EqualsIgnoreCase(ExtractFileExt(options.out), ext)) {
        return options.out.substr(0, options.out.size() - ext.size());
    }
    return options.out;
}

// "Exporting n/N data files", in place on a terminal, else at every tenth.
TExportProgress Progress() {
    const bool terminal = SORVANE_STDERR_IS_TERMINAL();
    return [terminal, last = std::size_t{0}](std::size_t done, std::size_t total) mutable {
        if (total < 50) {
            return;
        }
        const std::size_t tenth = done * 10 / total;
        if (!terminal && done != 0 && tenth == last) {
            return;
        }
        last = tenth;
        std::cerr << (terminal ? "\r" : "") << "Exporting " << done << "/" << total << " data files"
                  << (terminal && done < total ? "" : "\n") << std::flush;
    };
}

void Run(const ExportOptions& options) {
    if (!platform::FileExists(JoinPath(options.method, "qdb.mth"))) {
        Fail("no quantitation database in \"" + options.method + "\"", kExitLoadFailed);
    }
    const TTextExportOptions exclusions = ParseExclusions(options.exclude);
    const bool excel = options.format == "excel";
    if (excel && !options.exclude.empty()) {
        Fail("--exclude applies to the text export only", kExitUsage);
    }
    const TDataSetArgs args =
        ResolveDataSetArgs("export", options.data, options.method, kExitLoadFailed);
    const std::string& dataPath = args.dataSet;

    TReviewList reviews;
    reviews.LoadFromFile(TReviewList::DefaultPath());
    TColumns columns;
    columns.ReviewList = &reviews;
    columns.ShowMessage = [](const std::string& message) { std::cerr << message << "\n"; };
    std::string configuration = options.columns;
    if (configuration.empty()) {
        configuration = TColumns::DefaultFileName();
        if (!platform::FileExists(configuration)) {
            std::cerr << "export: no " << configuration
                      << "; using the built-in column selection\n";
            configuration.clear();
        }
    }
    if (!columns.LoadFromFile(configuration)) {
        Fail("no export without its column configuration", kExitLoadFailed);
    }

    TLog log;
    TDataCache cache(log);
    TColumnModelLink link;
    link.CompoundNames = &columns.CompoundNames;
    link.FindColumn = [&columns](TGridColumnType type) -> TSortColumn* {
        return columns.Find(type);
    };
    TData data(dataPath, args.method, cache, link);
    data.Refresh(OpeningProgress());
    if (!data.LoadFailures.empty()) {
        std::cerr << "export: " << data.LoadFailures.size()
                  << " data file(s) failed to load; their values are empty\n";
    }

    std::string file;
    try {
        file = excel ? ExportToExcel(data, columns, FileBase(options, data, ".xlsx"),
                                     options.copyTo, Progress())
                     : ExportToText(data, columns, exclusions, FileBase(options, data, ".txt"),
                                    options.copyTo, Progress());
    } catch (const platform::FileError& e) {
        Fail(e.what(), kExitLoadFailed);
    } catch (const std::exception& e) {
        Fail(e.what(), kExitLoadFailed);
    }
    std::cout << file << "\n";
}

} // namespace

void AddExportCommand(CLI::App& app) {
    auto options = std::make_shared<ExportOptions>();
    auto* cmd = app.add_subcommand("export", "Export a data set to text or Excel");
    cmd->add_option("--data", options->data, "Data folder (its all-data entry) or batch file")
        ->required();
    cmd->add_option("--method", options->method, "Method folder (*.M)")->required();
    cmd->add_option("--format", options->format, "text or excel")
        ->required()
        ->check(CLI::IsMember({"text", "excel"}));
    cmd->add_option("--columns", options->columns,
                    "Column configuration file (*.col); default: Default.col of the settings "
                    "folder, else the built-in selection");
    cmd->add_option("--out", options->out,
                    "Export file (the extension is added when missing); default: "
                    "<folder>/<folder name>_<batch or all>_<yyyymmdd_hhnnss> beside the data");
    cmd->add_option("--exclude", options->exclude,
                    "Text only: comma-separated zero, unqualified, rejected");
    cmd->add_option("--copy-to", options->copyTo,
                    "Also copy the file into this folder (a failed copy is ignored)");
    cmd->callback([options] { Run(*options); });
}

} // namespace sorvane::cli
