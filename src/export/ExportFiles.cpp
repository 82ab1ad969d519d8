// SPDX-License-Identifier: MIT
#include "export/ExportFiles.h"

#include <cstdio>

#include "model/PathRules.h"
#include "platform/FileReplace.h"

namespace sorvane {

// Builds export file names and makes the optional second copy. The stamp is zero-padded, so names
// that differ only in it sort by time.
std::string ExportTimeStamp(TDateTime t) {
    const DateTimeParts p = platform::DecodeDateTime(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return text;
}

// A batch b1.svb in folder A gives A_b1_20200525_143012 inside A.
std::string ExportFileBase(std::string_view batchPath, TDateTime t) {
    const std::string name = IsBatchPath(batchPath) ? ExtractFileBaseName(batchPath) : "all";
    const std::string folder = ExtractFileDir(batchPath);
    const std::string last(ExtractFileName(folder));
    return JoinPath(folder, last + "_" + name + "_" + ExportTimeStamp(t));
}

// An empty folder returns before `error` is touched, so only the returned path tells whether a
// copy exists.
std::string CopyExportFile(const std::string& file, const std::string& folder, std::string* error) {
    if (folder.empty()) {
        return {};
    }
    const std::string copy = JoinPath(folder, ExtractFileName(file));
    return platform::CopyFileOverwriting(file, copy, error) ? copy : std::string();
}

} // namespace sorvane
