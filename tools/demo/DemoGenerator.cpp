// SPDX-License-Identifier: MIT
#include "DemoGenerator.h"

#include "DemoQuant.h"
#include "DemoSignal.h"
#include "DemoWriters.h"
#include "model/BatchFile.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sorvane::demo {
namespace {

// Builds the demo model in memory, calibrates it on the rendered standards and then writes the set
// to disk. The order matters: no calibration exists until the standards are rendered and measured,
// and the results in a run's folder need one. From then on the run folders are independent, so a
// pool of threads writes them from the shared model, with an atomic counter handing out runs and a
// mutex guarding the failure and the progress count. The batch and settings files follow only when
// no folder failed.
std::string Join(const std::string& folder, const std::string& name) {
    return platform::FromFsPath(platform::ToFsPath(folder) / platform::ToFsPath(name));
}

// A folder that already exists is no error, so the set can be generated into the same place again.
// Other failures become a FileError that carries the path.
void MakeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(platform::ToFsPath(path), ec);
    if (ec) {
        throw platform::FileError(path, path + ": cannot create the folder: " + ec.message());
    }
}

void WriteAnsiText(const std::string& path, const std::string& utf8) {
    platform::WriteFileAtomically(path, platform::Utf8ToAnsi(utf8));
}

void WriteRunFolder(const DemoModel& model, std::size_t run, const DemoRendered& rendered,
                    const DemoCalibration& calibration, const std::string& folder) {
    const DemoRun& r = model.runs[run];
    MakeFolder(folder);
    WriteMsFile(model, run, rendered.scans, Join(folder, "DATA.MS"));
    const auto results = Quantitate(model, run, rendered.measured, calibration);
    WriteResultsFile(model, run, results, calibration, Join(folder, model.methodName + ".res"));
    if (!r.features.noPrePost) {
        WriteAnsiText(Join(folder, "PRE_POST.INI"), PrePostText(model, run));
    }
    if (r.features.reviewComments) {
        WriteAnsiText(Join(folder, model.methodName + ".inf"), CommentFileText(model, run));
    }
    if (r.features.simFile) {
        WriteMsFile(model, run, RenderSimRun(model, run).scans, Join(folder, "DATASIM.MS"));
    }
    if (r.features.kovats) {
        WriteAnsiText(Join(folder, "KOVATS.MAC"), KovatsText(model));
    }
}

} // namespace

DemoSetPaths GenerateDemoSet(const std::string& dir, const DemoOptions& options,
                             const DemoProgress& progress) {
    const DemoModel model = BuildDemoModel(options);
    DemoSetPaths paths;
    paths.root = dir;
    paths.method = Join(dir, model.methodName + ".M");
    paths.data = Join(dir, "data");
    paths.settings = Join(dir, "settings");
    paths.batch = Join(paths.data, "Samples.svb");
    for (const std::string& folder : {paths.method, paths.data, paths.settings}) {
        MakeFolder(folder);
    }

    // The method is calibrated on the five standards, which open the sequence.
    std::vector<DemoRendered> standards;
    std::vector<std::vector<DemoMeasured>> measured;
    // The index is a run and a level at once: the sequence opens with kLevels calibration runs, so
    // run 0 is level 1.
    for (std::size_t level = 0; level < kLevels; ++level) {
        standards.push_back(RenderRun(model, level));
        measured.push_back(standards.back().measured);
    }
    const DemoCalibration current = BuildCalibration(model, measured);
    const DemoCalibration previous = PreviousCalibration(model, current);
    WriteMethodDatabase(model, current, Join(paths.method, "qdb.mth"));

    // Each folder depends only on the model and the calibration, so several are written at a
    // time: most of the time goes into waiting for the disk to confirm each file.
    std::vector<DemoRendered> rendered(model.runs.size());
    // The standards are reused instead of being rendered twice. The other slots stay empty, since
    // a worker renders such a run itself when it claims it.
    for (std::size_t run = 0; run < standards.size(); ++run) {
        rendered[run] = std::move(standards[run]);
    }
    std::atomic<std::size_t> nextRun{0};
    std::mutex mutex;
    std::exception_ptr failure;
    int done = 0;
    const int total = static_cast<int>(model.runs.size());
    auto worker = [&] {
        // The increment gives each index to one thread. After a failure the counter is set to the
        // run count, so the other workers finish the run in hand and then stop.
        for (std::size_t run = nextRun++; run < model.runs.size(); run = nextRun++) {
            try {
                const DemoRun& r = model.runs[run];
                DemoRendered own = run < kLevels ? std::move(rendered[run]) : RenderRun(model, run);
                WriteRunFolder(model, run, own, r.features.oldCalibration ? previous : current,
                               Join(paths.data, r.folder));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                // Only the first failure is kept; later ones are dropped.
                failure = failure ? failure : std::current_exception();
                nextRun = model.runs.size();
                return;
            }
            const std::lock_guard<std::mutex> lock(mutex);
            // Holding the lock keeps the callbacks from overlapping and makes the count rise by
            // one each time. They run on a worker thread, not the caller's.
            if (progress) {
                progress(++done, total);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 threads here; 16
    // cores give 8.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    // After the joins no worker can touch `failure` or the other captured locals, so they are read
    // without the lock.
    for (auto& t : pool) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }

    std::vector<std::string> samples;
    // Walking the model again gives sequence order, whatever order the workers finished in.
    for (const DemoRun& r : model.runs) {
        paths.folders.push_back(Join(paths.data, r.folder));
        if (r.role == RunRole::Sample) {
            samples.push_back(r.folder);
        }
    }
    WriteBatchFile(paths.batch, samples);
    WriteAnsiText(Join(paths.settings, "Review.ini"), ReviewIniText());
    WriteDefaultColumns(Join(paths.settings, "Default.col"));
    return paths;
}

} // namespace sorvane::demo
