// SPDX-License-Identifier: MIT
#pragma once
// The demo data set generator: a method, a day's sequence of data folders with their MS data,
// results and review state, a batch file and the settings a workbench needs, all written into
// one folder.  Same options, same bytes.
//
//   <dir>/VOCPAH.M/qdb.mth          the quantitation method (2009 layout)
//   <dir>/data/NNN_<run>.D/         DATA.MS, PRE_POST.INI, VOCPAH.res and, on some runs,
//                                   VOCPAH.inf, DATASIM.MS, KOVATS.MAC
//   <dir>/data/Samples.svb          a batch of the samples
//   <dir>/settings/Review.ini       three review marks
//   <dir>/settings/Default.col      the default column configuration
//
// The model behind the files (compounds, runs, peaks, calibration) is DemoModel.h; what each run
// shows for review is listed in DemoPlan.cpp.
#include "DemoModel.h"

#include <functional>
#include <string>
#include <vector>

namespace sorvane::demo {

struct DemoSetPaths {
    std::string root;
    std::string method;               // the method folder
    std::string data;                 // the folder of the data folders
    std::string settings;             // the settings folder (Review.ini, Default.col)
    std::string batch;                // the batch file
    std::vector<std::string> folders; // every data folder, in sequence order
};

// Called after each data folder with (folders done, folders in all).
using DemoProgress = std::function<void(int, int)>;

// Writes the demo set into `dir` (created when missing; files of the set that exist are
// replaced, each in one step).  Throws std::invalid_argument for options out of range and
// platform::FileError when a file cannot be written.
DemoSetPaths GenerateDemoSet(const std::string& dir, const DemoOptions& options,
                             const DemoProgress& progress = {});

} // namespace sorvane::demo
