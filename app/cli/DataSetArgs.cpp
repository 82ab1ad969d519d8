// SPDX-License-Identifier: MIT
#include "DataSetArgs.h"

#include "CliSupport.h"
#include "Commands.h"

#include "datafolder/XFQuant.h"
#include "model/BatchFile.h"
#include "model/Data.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>

#if defined(_WIN32)
#include <io.h>
// Tells whether stderr is a terminal; OpeningProgress uses it to choose between redrawing one line
// and writing separate ones.
#define SORVANE_STDERR_IS_TERMINAL_() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define SORVANE_STDERR_IS_TERMINAL_() (::isatty(STDERR_FILENO) != 0)
#endif

namespace sorvane::cli {

// Stopping at one character keeps a lone "/" from becoming an empty path; "/data//" becomes
// "/data".
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

std::string AbsolutePath(const std::string& path) {
    // An empty path stays empty, so it can't turn into the current folder.
    if (path.empty()) {
        return path;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::ToFsPath(path), ec);
    if (ec) {
        return path; // no current folder: the path is checked as given
    }
    // lexically_normal works on the text alone: the path need not exist and symbolic links are not
    // followed. From /work, "runs/../a.M/" becomes "/work/a.M/", and the last step drops the
    // separator.
    return WithoutTrailingSeparators(platform::FromFsPath(absolute.lexically_normal()));
}

std::string DataSetPath(std::string_view data) {
    if (IsBatchPath(data) || IsAllDataPath(data)) {
        return std::string(data);
    }
    return AllDataPath(WithoutTrailingSeparators(std::string(data)));
}

// An all-data entry is taken apart so that only its folder is made absolute, then put together
// again. The checks use the resolved paths, but the messages quote the argument as the user typed
// it.
TDataSetArgs ResolveDataSetArgs(std::string_view command, const std::string& data,
                                const std::string& method, int exitCode) {
    TDataSetArgs args{AbsolutePath(method), {}};
    if (IsAllDataPath(data)) {
        args.dataSet = AllDataPath(AbsolutePath(EntryFolder(data)));
    } else if (IsBatchPath(data)) {
        args.dataSet = AbsolutePath(data);
    } else {
        args.dataSet = DataSetPath(AbsolutePath(data));
    }
    if (!platform::DirectoryExists(args.method)) {
        Fail(command, method + ": the method folder does not exist", exitCode);
    }
    // EntryFolder serves both kinds of data set, so a batch file in a missing folder is reported
    // as a missing folder, before the file itself is looked for.
    if (!platform::DirectoryExists(EntryFolder(args.dataSet))) {
        Fail(command, data + ": the data folder does not exist", exitCode);
    }
    if (IsBatchPath(args.dataSet) && !platform::FileExists(args.dataSet)) {
        Fail(command, data + ": the batch file does not exist", exitCode);
    }
    return args;
}

namespace {

// Nothing here ends the command: an unreadable batch file and unknown lines are only warned about.
// Names are compared without regard to case.
void WarnAboutBatchLines(std::string_view command, const TData& data) {
    TBatchFileContent batch;
    try {
        batch = ReadBatchFile(data.BatchPath);
    } catch (const std::exception& e) {
        Warn(command, std::string(e.what()) + "; the batch selects no data folder");
        return;
    }
    const std::vector<std::string> folders = ListDataFolderNames(data.DataPath);
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
        const std::string& line = batch.lines[i];
        const bool named = std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
            return platform::SameTextIgnoreCase(f, line);
        });
        if (!named && !line.empty()) {
            Warn(command, data.BatchPath + ": line " + std::to_string(i + 1) + " \"" + line +
                              "\" names no data folder of " + data.DataPath + "; ignored");
        }
    }
}

} // namespace

void CheckDataSet(std::string_view command, const TData& data, bool requireDatabase) {
    const TXFQuantDb& db = *data.QuantDb;
    if (requireDatabase && !db.IsLoaded()) {
        // Picks the most telling reason: a missing file first, then the database's own error text,
        // with a general phrase when that text is empty.
        const std::string why = !platform::FileExists(db.FileName()) ? "the file does not exist"
                                : db.LastError().empty()             ? "it could not be read"
                                                                     : db.LastError();
        Fail(command,
             db.FileName() + ": the method's quantitation database could not be read: " + why,
             kExitError);
    }
    // An all-data entry has no batch file whose lines could be checked.
    if (!data.IsAllData()) {
        WarnAboutBatchLines(command, data);
    }
}

// The caller owns the list and has to keep it while columns point to it. A null result means the
// rules could not be loaded; a data set without flags gives an empty list instead.
std::unique_ptr<TQcFlagList> CheckQcFlags(std::string_view command, const TData& data) {
    TQcRules rules;
    try {
        rules = LoadQcRules(platform::SettingsFolder(), data.MethodFile);
    } catch (const QcRulesError& e) {
        Warn(command, std::string(e.what()) + "; no QC flags");
        return nullptr;
    }
    auto flags = std::make_unique<TQcFlagList>(CheckDataSetQc(data, rules));
    for (const std::string& note : flags->Notes) {
        Warn(command, note);
    }
    return flags;
}

} // namespace sorvane::cli

namespace sorvane::cli {

TRefreshControl OpeningProgress() {
    TRefreshControl control;
    const bool terminal = SORVANE_STDERR_IS_TERMINAL_();
    // `last` lives in the closure and keeps its value from call to call, which is why the lambda
    // is mutable.
    control.Progress = [terminal, last = std::size_t{0}](std::size_t done,
                                                         std::size_t total) mutable {
        // Integer division yields the tenth reached: of 50 folders, 4 gives 0 and 5 gives 1. Off a
        // terminal, a call whose tenth equals the last one prints nothing, except at done = 0,
        // which announces the start.
        const std::size_t tenth = done * 10 / total;
        if (!terminal && done != 0 && tenth == last) {
            return;
        }
        last = tenth;
        // On a terminal the carriage return overwrites the previous count, and the line break
        // comes only once done reaches total.
        std::cerr << (terminal ? "\r" : "") << "Opening " << done << "/" << total << " data folders"
                  << (terminal && done < total ? "" : "\n") << std::flush;
    };
    return control;
}

} // namespace sorvane::cli
