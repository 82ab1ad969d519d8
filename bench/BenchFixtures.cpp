// SPDX-License-Identifier: MIT
#include "BenchFixtures.h"

#include "demo/DemoGenerator.h"
#include "fixtures/DataMsWriter.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace sorvane::bench {

namespace fs = std::filesystem;

// Builds the benchmark input files on disk under one root folder and hands out their paths. A
// generated fixture is guarded by a marker file beside it: while the marker exists the fixture is
// reused as it is, otherwise it is generated and then marked. Function-local statics remember what
// this process has already prepared, so later calls skip the disk work. The rest are helpers that
// pick files out of a set, read CPU and wall clocks, and read a file in one call as the loading
// baseline.
std::string FixtureRoot() {
    const char* env = std::getenv("SORVANE_BENCH_FIXTURES");
    // An empty variable counts as unset, so the compiled-in folder is used for it too.
    const std::string root = env != nullptr && *env != 0 ? env : SORVANE_BENCH_FIXTURES_DIR;
    fs::create_directories(root);
    return root;
}

namespace {

// A marker written after a fixture is complete, so an interrupted generation is redone.
bool Complete(const std::string& marker) {
    // Only the marker's existence counts, not its content. After a change to the generated data,
    // old fixtures stay in use until their markers are deleted.
    return fs::exists(marker);
}
void MarkComplete(const std::string& marker) {
    platform::WriteFileAtomically(marker, std::string("complete\n"));
}

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files.push_back(e.path().string());
        }
    }
    // Directory iteration has no specified order; sorting gives each run the same file sequence.
    std::sort(files.begin(), files.end());
    return files;
}

void WriteDataMs(const std::string& path, std::uint32_t scans, std::uint16_t points) {
    fixtures::DataMsWriter w;
    for (std::uint32_t s = 0; s < scans; ++s) {
        std::vector<fixtures::DataMsPoint> pts;
        pts.reserve(points);
        // A Gaussian over the scan number, centred on the middle scan. With 20,000 scans it is 1
        // at scan 10,000 and about 0.37 at scan 10,040, and practically 0 for most of the run.
        const double peak = std::exp(-std::pow((static_cast<double>(s) - scans / 2.0) / 40.0, 2));
        for (std::uint16_t k = 0; k < points; ++k) {
            // Masses rise in steps of 20 from 700, and the 400-point lookup benchmark asks for
            // these same values. They fit 16 bits up to 3,242 points. Point 0 of the middle scan
            // gets abundance 100 + 0 + 50000 = 50100.
            pts.push_back({static_cast<std::uint16_t>(700 + 20 * k),
                           static_cast<std::uint32_t>(100 + (k * 37) % 900 + 50000 * peak)});
        }
        w.AddScan(60000 + 150 * s, std::move(pts));
    }
    w.Write(path);
}

// The name alone identifies a fixture, in memory and on disk. Other scan or point counts under a
// name already made have no effect, so a new size needs a new name.
const std::string& DataMsFixture(const std::string& name, std::uint32_t scans,
                                 std::uint16_t points) {
    static std::vector<std::pair<std::string, std::string>> made;
    for (const auto& [n, p] : made) {
        if (n == name) {
            return p;
        }
    }
    const std::string path = FixtureRoot() + "/" + name;
    if (!Complete(path + ".complete")) {
        WriteDataMs(path, scans, points);
        MarkComplete(path + ".complete");
    }
    made.emplace_back(name, path);
    return made.back().second;
}

} // namespace

const LargeDemoSet& LargeDemo() {
    // The lambda runs once, on the first call; if it throws, the next call tries again.
    static const LargeDemoSet set = [] {
        const std::string root = FixtureRoot() + "/demo-200x100";
        demo::DemoOptions options;
        options.samples = 200;
        options.compounds = 100;
        LargeDemoSet s;
        s.samples = 200;
        s.compounds = 100;
        // The marker is a sibling of the folder, demo-200x100.complete, so it never shows up in
        // the set's own file list.
        if (!Complete(root + ".complete")) {
            demo::GenerateDemoSet(root, options);
            MarkComplete(root + ".complete");
        }
        s.method = root + "/VOCPAH.M";
        s.data = root + "/data";
        s.columns = root + "/settings/Default.col";
        s.files = FilesUnder(s.data);
        // The method database lies outside the data folder, so the listing above does not find it.
        s.files.push_back(s.method + "/qdb.mth");
        return s;
    }();
    return set;
}

// Sets are kept per sample count, and each is held by its own heap object, so references returned
// earlier stay valid when the list grows for another count.
const LargeDemoSet& YearDemo(int samples) {
    static std::vector<std::unique_ptr<LargeDemoSet>> made;
    for (const auto& set : made) {
        if (set->samples == samples) {
            return *set;
        }
    }
    const std::string root = FixtureRoot() + "/demo-" + std::to_string(samples) + "x400";
    if (!Complete(root + ".complete")) {
        // 1.15 MB per run (results 472 KB, DATA.MS 644 KB), and a tenth more to spare.
        const double needed = 1.25e6 * samples;
        const auto space = fs::space(FixtureRoot());
        // Checked before anything is generated: 2,000 samples need 2.5 GB. The message cuts that
        // figure to four characters ("2.50") and rounds the free space down to whole GB.
        if (static_cast<double>(space.available) < needed) {
            throw platform::FileError(
                root, root + ": " + std::to_string(needed / 1e9).substr(0, 4) +
                          " GB needed for the fixture, " +
                          std::to_string(space.available / 1000000000) + " GB free");
        }
        // Clears what an interrupted generation left behind, which the file listing below would
        // otherwise pick up.
        fs::remove_all(root);
        demo::DemoOptions options;
        options.samples = samples;
        options.compounds = 400;
        demo::GenerateDemoSet(root, options);
        MarkComplete(root + ".complete");
    }
    auto set = std::make_unique<LargeDemoSet>();
    set->samples = samples;
    set->compounds = 400;
    set->method = root + "/VOCPAH.M";
    set->data = root + "/data";
    set->columns = root + "/settings/Default.col";
    set->files = FilesUnder(set->data);
    set->files.push_back(set->method + "/qdb.mth");
    made.push_back(std::move(set));
    return *made.back();
}

std::vector<std::string> FilesReadByOpen(const LargeDemoSet& set) {
    std::vector<std::string> files;
    for (const std::string& f : set.files) {
        // The whole file name must match exactly, so a DATASIM.MS would stay in the list.
        if (fs::path(f).filename() != "DATA.MS") {
            files.push_back(f);
        }
    }
    return files;
}

double ResultsFileBytes(const LargeDemoSet& set) {
    double bytes = 0;
    for (const std::string& f : set.files) {
        if (fs::path(f).extension() == ".res") {
            bytes += static_cast<double>(fs::file_size(f));
        }
    }
    return bytes;
}

const std::string& LargeDataMs() {
    return DataMsFixture("large-DATA.MS", 20000, 500);
}

const std::string& WideSpectraDataMs() {
    return DataMsFixture("wide-DATA.MS", 2000, 400);
}

std::vector<std::string> RealDataMsFiles() {
    std::vector<std::string> files;
    const fs::path dir = SORVANE_REALDATA_DIR;
    std::error_code ec;
    // The error_code overload makes an absent folder yield false instead of an exception.
    if (!fs::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& e : fs::directory_iterator(dir)) {
        const fs::path ms = e.path() / "DATA.MS";
        if (e.is_directory() && fs::is_regular_file(ms, ec)) {
            files.push_back(ms.string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

double ThreadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Sums the time of all threads, so a difference of two readings can exceed the elapsed wall time.
double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The monotonic clock has an arbitrary start and is not set back by clock changes; only
// differences mean anything.
double WallSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

platform::FileBytes ReadWithOneCall(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        throw platform::FileError(path, path + ": cannot open the file");
    }
    struct stat st {};
    ::fstat(fd, &st);
    platform::FileBytes bytes(static_cast<std::size_t>(st.st_size));
    const auto got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    // A failed read returns -1 and ends up here as well. The descriptor is already closed, so
    // throwing does not leak it. An empty file passes, with 0 bytes asked for and 0 read.
    if (got != static_cast<ssize_t>(bytes.size())) {
        throw platform::FileError(path, path + ": short read");
    }
    return bytes;
}

} // namespace sorvane::bench
