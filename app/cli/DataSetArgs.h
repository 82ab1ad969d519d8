// SPDX-License-Identifier: MIT
// The --data and --method arguments that the data-set commands share.
#pragma once

#include "model/Data.h"

#include "columns/QcDataSet.h"

#include <memory>
#include <string>
#include <string_view>

namespace sorvane {
class TData;
}

namespace sorvane::cli {

// The path without the separators it ends in (a root such as "/" stays).
std::string WithoutTrailingSeparators(std::string path);

// The path resolved against the current folder, without "." and ".." components (Data Analysis
// resolves a relative path against its own folder, so macros get absolute ones).
std::string AbsolutePath(const std::string& path);

// A batch file or an all-data entry as given; a folder stands for its all-data entry.
std::string DataSetPath(std::string_view data);

struct TDataSetArgs {
    std::string method;  // the method folder, absolute, without trailing separators
    std::string dataSet; // the batch file or the all-data entry, absolute
};

// Resolves --data and --method and checks that the method folder, the data folder and a named
// batch file exist.  On failure prints "<command>: <what is wrong>" to stderr and throws
// CLI::RuntimeError(exitCode).
TDataSetArgs ResolveDataSetArgs(std::string_view command, const std::string& data,
                                const std::string& method, int exitCode);

// After the data set's first refresh: a method database that was not read ends the command
// with kExitError when `requireDatabase` (its values would all be missing); every line of the
// batch file that names no data folder of its folder is a warning.
void CheckDataSet(std::string_view command, const TData& data, bool requireDatabase = true);

// The QC flags of a refreshed data set, under the rules of the settings folder and the method
// folder, for the "QC flags" column and the exports' flag texts.  Every rule that could not be
// evaluated is a warning; so is a rules file that cannot be used, which gives no list (the
// column then stays empty).
std::unique_ptr<TQcFlagList> CheckQcFlags(std::string_view command, const TData& data);

} // namespace sorvane::cli

namespace sorvane::cli {

// Progress of opening or refreshing a data set of 50 data folders or more on stderr: "Opening
// n/N data folders", in place on a terminal, else at every tenth.
TRefreshControl OpeningProgress();

} // namespace sorvane::cli
