// SPDX-License-Identifier: MIT
// sorvane-cli export: a data set (a batch file, or a folder meaning its all-data entry) against a
// method, exported to tab-separated text or to an Excel workbook with a column configuration.
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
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
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "export/ExcelExporter.h"
#include "export/TextExporter.h"
#include "export/XlsxWorkbook.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "model/Review.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane::cli {

namespace {

// Exports a data set to a text file or an Excel workbook and prints the name of the written file
// on stdout. Run checks the exclusions, loads the review list and the column configuration, and
// only then builds the TData, because its link to the model is taken from the loaded columns.
// After the refresh it reports load failures, computes QC flags when something will show them, and
// has WriteExport choose the file name and the exporter. The review list and the QC flags reach
// the exporters through pointers in TColumns, so Run keeps both alive until the file is written.
struct ExportOptions {
    std::string data;
    std::string method;
    std::string format;
    std::string columns;
    std::string out;
    std::string exclude;
    std::string copyTo;
    bool qcFlags = false;
};

// Hides the three-argument Fail of the enclosing namespace, so the call inside must be qualified
// to reach it. Being noreturn, it lets callers such as WriteExport end a catch block without a
// return value.
[[noreturn]] void Fail(const std::string& message, int code) {
    cli::Fail("export", message, code);
}

TTextExportOptions ParseExclusions(const std::string& list) {
    TTextExportOptions options;
    std::istringstream in(list);
    // Words are trimmed and lower-cased and empty ones skipped, so " Zero,,rejected" sets two
    // flags. An unknown word ends the command rather than being ignored, since the export would
    // otherwise hold rows the user meant to leave out.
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

// The file --out names: an existing folder gets the default file name inside it, a name
// without extension the format's; any other name is used as given.  Without --out the
// file-name rule beside the data folders.
std::string ExportFile(const ExportOptions& options, const TData& data, const std::string& ext) {
    // The base carries the folder and the current time, so a second call could give another name;
    // WriteExport calls this once and returns the name it used.
    const std::string base = ExportFileBase(data.BatchPath, platform::NowLocal());
    if (options.out.empty()) {
        return base + ext;
    }
    // The folder test comes before the extension test, so an existing folder named results.v2 is
    // still taken as a folder.
    if (platform::DirectoryExists(options.out)) {
        return JoinPath(options.out, ExtractFileName(base)) + ext;
    }
    return ExtractFileExt(options.out).empty() ? options.out + ext : options.out;
}

// "Exporting n/N data files", in place on a terminal, else at every tenth.
TExportProgress Progress() {
    // Asked once per export, when the callback is made. The callback keeps the last tenth in its
    // own captured state, hence mutable.
    const bool terminal = SORVANE_STDERR_IS_TERMINAL();
    return [terminal, last = std::size_t{0}](std::size_t done, std::size_t total) mutable {
        if (total < 50) {
            return;
        }
        const std::size_t tenth = done * 10 / total;
        // The test for done != 0 lets the opening "0/N" line through, as its tenth equals the
        // initial value of last. With 120 files, the later lines then come at 12, 24 and so on.
        if (!terminal && done != 0 && tenth == last) {
            return;
        }
        last = tenth;
        // On a terminal the carriage return overwrites the previous count, and the newline comes
        // only with the last file, so that later messages start on a line of their own. Elsewhere
        // each report is a full line.
        std::cerr << (terminal ? "\r" : "") << "Exporting " << done << "/" << total << " data files"
                  << (terminal && done < total ? "" : "\n") << std::flush;
    };
}

// --columns must load; the default configuration falls back to the built-in selection.
void LoadConfiguration(TColumns& columns, const std::string& given) {
    bool loaded = false;
    std::string failure;
    const std::string file = given.empty() ? TColumns::DefaultFileName() : given;
    // A missing default file is an ordinary case and gets a notice only. A missing file given with
    // --columns goes on to the load below and ends as an error.
    if (given.empty() && !platform::FileExists(file)) {
        std::cerr << "export: no " << file << "; using the built-in column selection\n";
        // The empty name asks for the built-in selection.
        columns.LoadFromFile({});
        return;
    }
    try {
        loaded = columns.LoadFromFile(file);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // A load can fail by exception or by returning false; only the second leaves no text, so one
    // is supplied here.
    if (!loaded && failure.empty()) {
        failure = file + ": the column configuration file does not exist";
    }
    if (loaded) {
        return;
    }
    if (!given.empty()) {
        Fail(failure + " (column configuration)", kExitError);
    }
    Warn("export", failure + "; the column configuration does not load, using the built-in "
                             "column selection");
    columns.LoadFromFile({});
}

// "N data file(s) failed to load", each data file counted once.
void ReportLoadFailures(const TData& data) {
    // The set drops repeated entries of the same file, so the count is of files and not of
    // failures.
    std::set<const TDataFile*> failed(data.LoadFailures.begin(), data.LoadFailures.end());
    if (failed.empty()) {
        return;
    }
    std::string names;
    // Walking the data set instead of the set of pointers lists the names in data set order, not
    // in order of address.
    for (const TDataFile* file : data) {
        if (failed.count(file) != 0) {
            names += (names.empty() ? "" : ", ") + std::string(ExtractFileName(file->FileName));
        }
    }
    Warn("export", std::to_string(failed.size()) + " data file(s) failed to load (" + names +
                       "); cells whose values come from the files that failed are empty, the "
                       "others are exported");
}

std::string WriteExport(const ExportOptions& options, const TData& data, const TColumns& columns,
                        const TTextExportOptions& exclusions) {
    const bool excel = options.format == "excel";
    const std::string file = ExportFile(options, data, excel ? ".xlsx" : ".txt");
    try {
        if (excel) {
            // The workbook is filled before anything is saved, so an exception while filling means
            // SaveToFile is not reached.
            TXlsxWorkbook workbook;
            FillExcelWorkbook(data, columns, workbook, Progress(), options.qcFlags);
            workbook.SaveToFile(file);
        } else {
            // The whole text is built and converted from UTF-8 to ANSI before the write starts, so
            // a failure up to that point leaves an existing file of this name as it was.
            const std::string text = BuildTextExport(data, columns, exclusions, Progress());
            platform::WriteFileAtomically(file, platform::Utf8ToAnsi(text));
        }
    } catch (const std::exception& e) {
        Fail(e.what(), kExitError);
    }
    return file;
}

void Run(const ExportOptions& options) {
    // Parsed before any file is opened, and for both formats, so an unknown word is reported ahead
    // of the rule that Excel takes no exclusions.
    TTextExportOptions exclusions = ParseExclusions(options.exclude);
    exclusions.IncludeQcFlags = options.qcFlags;
    if (options.format == "excel" && !options.exclude.empty()) {
        Fail("--exclude applies to the text export only", kExitUsage);
    }
    const TDataSetArgs args =
        ResolveDataSetArgs("export", options.data, options.method, kExitError);

    // Declared before the columns, which keep its address, so it also outlives them.
    TReviewList reviews;
    reviews.LoadFromFile(TReviewList::DefaultPath());
    TColumns columns;
    columns.ReviewList = &reviews;
    LoadConfiguration(columns, options.columns);

    TLog log;
    TDataCache cache(log);
    const TColumnModelLink link = ModelLinkOf(columns);
    TData data(args.dataSet, args.method, cache, link);
    data.Refresh(OpeningProgress());
    CheckDataSet("export", data);
    ReportLoadFailures(data);
    // Owned here while columns holds a bare pointer, so it must not be moved into the block below:
    // the flags would be gone before WriteExport reads them.
    std::unique_ptr<TQcFlagList> qcFlags;
    // The flags are needed for --qc-flags, and also when the loaded configuration itself outputs a
    // QC flags column. Otherwise the check is skipped.
    if (options.qcFlags || columns.OutputColumns.Find(TGridColumnType::gcQcFlags) >= 0) {
        qcFlags = CheckQcFlags("export", data);
        columns.QcFlags = qcFlags.get();
    }

    const std::string file = WriteExport(options, data, columns, exclusions);
    // Printed before the copy is tried, so the name of the export is given even when the copy
    // fails.
    std::cout << file << "\n";
    std::string copyError;
    // An empty result means that the copy failed. The reason is added to the warning only if there
    // is one, and the export itself stays in place.
    if (!options.copyTo.empty() && CopyExportFile(file, options.copyTo, &copyError).empty()) {
        Warn("export", "the copy of " + file + " into " + options.copyTo + " failed" +
                           (copyError.empty() ? std::string() : ": " + copyError));
        throw CLI::RuntimeError(kExitError);
    }
}

} // namespace

void AddExportCommand(CLI::App& app) {
    auto options = std::make_shared<ExportOptions>();
    auto* cmd = app.add_subcommand("export", "Export a data set to text or Excel");
    cmd->add_option("--data", options->data, "Data folder (its all-data entry) or batch file")
        ->required();
    cmd->add_option("--method", options->method, "Method folder (*.M)")->required();
    // IsMember compares case-sensitively here, so WriteExport can test for "excel" exactly and
    // take anything else as text.
    cmd->add_option("--format", options->format, "text or excel")
        ->required()
        ->check(CLI::IsMember({"text", "excel"}));
    cmd->add_option("--columns", options->columns,
                    "Column configuration file (*.col); default: Default.col of the settings "
                    "folder, else the built-in selection");
    cmd->add_option("--out", options->out,
                    "Export file, written as named (.txt or .xlsx added when it has no "
                    "extension; an existing folder gets the default name inside it); default: "
                    "<folder>/<folder name>_<batch or all>_<yyyymmdd_hhnnss> beside the data");
    cmd->add_option("--exclude", options->exclude,
                    "Text only: comma-separated zero, unqualified, rejected");
    cmd->add_option("--copy-to", options->copyTo,
                    "Also copy the file into this folder (a failed copy is an error)");
    cmd->add_flag("--qc-flags", options->qcFlags,
                  "Add the texts of the QC flags: a last field of every line (text), a last "
                  "column of every compound block (excel)");
    cmd->callback([options] { Run(*options); });
}

} // namespace sorvane::cli
