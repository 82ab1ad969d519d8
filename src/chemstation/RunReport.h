// SPDX-License-Identifier: MIT
#pragma once
// What a ChemStation command came to, for whoever reports it (the main window's log and message
// boxes, the command line): whether it was sent at all and why not, whether Data Analysis
// acknowledged it, how far an aborted run got, and which files Data Analysis changed meanwhile.
#include "platform/FileSystem.h"

#include <map>
#include <string>
#include <vector>

namespace sorvane {

class TData;

enum class TRunOutcome {
    None,            // nothing ran yet
    NotSent,         // the command never reached Data Analysis (Reason says why)
    Done,            // sent and acknowledged
    Aborted,         // sent, Abort pressed, acknowledged
    NotAcknowledged, // sent, but failed, timed out or the partner went away: it may have run in
                     // part
};

struct TRunReport {
    TRunOutcome Outcome = TRunOutcome::None;
    // The command's status text ("Quantitate by DataAnalysis").
    std::string Status;
    // NotSent: why ("Unable to connect to DataAnalysis", a file error, ...); NotAcknowledged: the
    // DDE error's text.
    std::string Reason;
    // Aborted runs: the data files done and the data files of the run; -1 when the progress file
    // gave no "N of M".
    int Done = -1;
    int Count = -1;
    // The method's database and the results files whose time changed during the run.
    std::vector<std::string> ChangedFiles;
    // The abort flag could not be written (Data Analysis was not told to stop).
    std::string AbortError;
    // The runner's window was shown (its text told why until Abort was pressed); false when the
    // run stopped before (the progress file could not be deleted).
    bool Shown = false;

    // Whether the data files must be read again (something may have changed on disk).
    bool Sent() const {
        return Outcome == TRunOutcome::Done || Outcome == TRunOutcome::Aborted ||
               Outcome == TRunOutcome::NotAcknowledged;
    }
};

inline constexpr const char* kAbortedBeforeSending =
    "Abort was pressed before the command was sent";

// The line that tells an outcome other than Done (empty for Done and None):
//   NotSent:         "<Status>: <Reason>; the command was not sent"
//   NotAcknowledged: "<Status>: Data Analysis did not acknowledge the command (<Reason>); it may
//                    have run in part"
//   Aborted:         "<Status>: Aborted after <Done> of <Count> data files" (without the counts
//                    when the progress file gave none: "<Status>: Aborted")
std::string RunOutcomeLine(const TRunReport& report);
// "changed: <path>" for each changed file, or the one line "No file changed".
std::vector<std::string> ChangedFileLines(const TRunReport& report);

// The last-write times of the files Data Analysis may change: the method's quantitation database
// and every results file of the data set (0 for a missing file).
using TFileTimes = std::map<std::string, platform::FileTime>;
TFileTimes DataSetFileTimes(const TData& data);
// The files of `after` whose time differs from `before` (or that `before` lacks), in path order.
std::vector<std::string> ChangedFiles(const TFileTimes& before, const TFileTimes& after);

// The "N of M" the progress macro writes; false for any other text.
bool ParseProgressPosition(const std::string& text, int* position, int* count);

} // namespace sorvane
