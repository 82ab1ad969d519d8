// SPDX-License-Identifier: MIT
#include "DataSetArgs.h"

#include "Commands.h"

#include "model/PathRules.h"
#include "platform/FileSystem.h"

#include <iostream>

#if defined(_WIN32)
#include <io.h>
#define SORVANE_STDERR_IS_TERMINAL_() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define SORVANE_STDERR_IS_TERMINAL_() (::isatty(STDERR_FILENO) != 0)
#endif

namespace sorvane::cli {

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

std::string DataSetPath(std::string_view data) {
    if (IsBatchPath(data) || IsAllDataPath(data)) {
        return std::string(data);
    }
    return AllDataPath(WithoutTrailingSeparators(std::string(data)));
}

TDataSetArgs ResolveDataSetArgs(std::string_view command, const std::string& data,
                                const std::string& method, int exitCode) {
    const auto fail = [&](const std::string& message) {
        std::cerr << command << ": " << message << "\n";
        throw CLI::RuntimeError(exitCode);
    };
    TDataSetArgs args{WithoutTrailingSeparators(method), DataSetPath(data)};
    if (!platform::DirectoryExists(args.method)) {
        fail(args.method + ": the method folder does not exist");
    }
    if (!platform::DirectoryExists(EntryFolder(args.dataSet))) {
        fail(data + ": the data folder does not exist");
    }
    if (IsBatchPath(args.dataSet) && !platform::FileExists(args.dataSet)) {
        fail(data + ": the batch file does not exist");
    }
    return args;
}

} // namespace sorvane::cli

namespace sorvane::cli {

TRefreshControl OpeningProgress() {
    TRefreshControl control;
    const bool terminal = SORVANE_STDERR_IS_TERMINAL_();
    control.Progress = [terminal, last = std::size_t{0}](std::size_t done,
                                                         std::size_t total) mutable {
        const std::size_t tenth = done * 10 / total;
        if (!terminal && done != 0 && tenth == last) {
            return;
        }
        last = tenth;
        std::cerr << (terminal ? "\r" : "") << "Opening " << done << "/" << total << " data folders"
                  << (terminal && done < total ? "" : "\n") << std::flush;
    };
    return control;
}

} // namespace sorvane::cli
