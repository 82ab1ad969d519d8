// SPDX-License-Identifier: MIT
#pragma once
// The files the target benchmarks run on, made once per build folder and kept there: the large
// demo data set (200 runs x 100 compounds), a 40 MB MS data file and one of 400-point spectra.
// The real instrument files are used when ../shared/realdata is present.
//
// Every function creates what is missing on first use and returns paths (UTF-8).  Failures to
// write throw platform::FileError.
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::bench {

// Root of the fixture files: $SORVANE_BENCH_FIXTURES, else the build folder's bench-fixtures.
std::string FixtureRoot();

struct LargeDemoSet {
    int samples = 0;
    int compounds = 0;
    std::string method;             // the method folder (*.M)
    std::string data;               // the folder of the data folders
    std::string columns;            // Default.col
    std::vector<std::string> files; // every file of the set (method database included)
};
// The demo set of 200 runs and 100 compounds.
const LargeDemoSet& LargeDemo();

// The demo set of `samples` runs and 400 compounds (a year of runs: 2,000 give 944 MB of results
// files and 2.2 GB in all), made on first use.  Throws platform::FileError naming the fixture
// folder when its disk has not the room for it.
const LargeDemoSet& YearDemo(int samples);
// The files an open reads (results, INI files and the method's database; the DATA.MS files are
// mapped, not read), and the bytes of the results files alone.
std::vector<std::string> FilesReadByOpen(const LargeDemoSet& set);
double ResultsFileBytes(const LargeDemoSet& set);

// An MS data file of about 40 MB (20,000 scans of 500 points).
const std::string& LargeDataMs();
// An MS data file of 2,000 scans of exactly 400 points each.
const std::string& WideSpectraDataMs();
// The DATA.MS files of the real instrument runs; empty when the folder is absent.
std::vector<std::string> RealDataMsFiles();

// Reads a file's bytes with one read call into a buffer of its size, not zeroed beforehand (the
// baseline of loading).
platform::FileBytes ReadWithOneCall(const std::string& path);

// CPU seconds this thread spent in `f`, in user and kernel mode (a read from the page cache is
// the kernel's copy, so it counts).  Both sides of a ratio are single-threaded work; on a loaded
// machine their wall-clock times would mostly measure the other processes.
double ThreadCpuSeconds();
template <class F> double Seconds(F&& f) {
    const double t0 = ThreadCpuSeconds();
    f();
    return ThreadCpuSeconds() - t0;
}

// CPU seconds of the whole process (every thread, user and kernel mode) spent in `f`: an open
// whose workers read files counts their time too.
double ProcessCpuSeconds();
template <class F> double ProcessSeconds(F&& f) {
    const double t0 = ProcessCpuSeconds();
    f();
    return ProcessCpuSeconds() - t0;
}
// Wall-clock seconds spent in `f` (for waits, which cost no CPU time).
double WallSeconds();
template <class F> double ElapsedSeconds(F&& f) {
    const double t0 = WallSeconds();
    f();
    return WallSeconds() - t0;
}

} // namespace sorvane::bench
