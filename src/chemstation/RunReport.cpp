// SPDX-License-Identifier: MIT
#include "chemstation/RunReport.h"

#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <cstdio>

namespace sorvane {

// Turns the result of a run into text lines and finds the files that changed by comparing two sets
// of last-write times. DataSetFileTimes takes one such set; ChangedFiles compares an earlier with
// a later one, and ChangedFileLines prints paths kept in the report. Nothing is stored between
// calls, so the caller holds the earlier set while the command runs.
std::string RunOutcomeLine(const TRunReport& report) {
    switch (report.Outcome) {
    case TRunOutcome::NotSent:
        return report.Status + ": " + report.Reason + "; the command was not sent";
    case TRunOutcome::NotAcknowledged:
        return report.Status + ": Data Analysis did not acknowledge the command (" + report.Reason +
               "); it may have run in part";
    case TRunOutcome::Aborted:
        if (report.Done >= 0 && report.Count >= 0) {
            return report.Status + ": Aborted after " + std::to_string(report.Done) + " of " +
                   std::to_string(report.Count) + " data files";
        }
        return report.Status + ": Aborted";
    case TRunOutcome::None:
    case TRunOutcome::Done:
        break;
    }
    return {};
}

std::vector<std::string> ChangedFileLines(const TRunReport& report) {
    if (report.ChangedFiles.empty()) {
        return {"No file changed"};
    }
    std::vector<std::string> lines;
    for (const std::string& path : report.ChangedFiles) {
        lines.push_back("changed: " + path);
    }
    return lines;
}

TFileTimes DataSetFileTimes(const TData& data) {
    TFileTimes times;
    // A missing file is kept with time 0, so a file created or deleted between two snapshots still
    // shows as a changed time.
    const auto add = [&](const std::string& path) {
        times[path] = platform::LastWriteTime(path).value_or(0);
    };
    add(data.QuantDb->FileName());
    for (const TDataFile* df : data) {
        add(df->QuantRes->FileName());
    }
    return times;
}

std::vector<std::string> ChangedFiles(const TFileTimes& before, const TFileTimes& after) {
    std::vector<std::string> changed;
    // Only paths in the later snapshot are looked at; one found only in `before` is not reported.
    for (const auto& [path, time] : after) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != time) {
            changed.push_back(path);
        }
    }
    return changed;
}

bool ParseProgressPosition(const std::string& text, int* position, int* count) {
    int p = 0;
    int c = 0;
    int end = 0;
    // %n does not count towards sscanf's result, so 2 means both numbers were read. Comparing
    // `end` with the length rejects trailing text: "3 of 12" ends at 7 and passes, "3 of 12 files"
    // fails. The outputs stay untouched on failure.
    if (std::sscanf(text.c_str(), "%d of %d%n", &p, &c, &end) != 2 ||
        end != static_cast<int>(text.size()) || p < 1 || c < p) {
        return false;
    }
    *position = p;
    *count = c;
    return true;
}

} // namespace sorvane
