// SPDX-License-Identifier: MIT
#include "DemoGenerator.h"

#include "DemoQuant.h"
#include "DemoSignal.h"
#include "DemoWriters.h"
#include "model/BatchFile.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <filesystem>

namespace sorvane::demo {
namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return platform::FromFsPath(platform::ToFsPath(folder) / platform::ToFsPath(name));
}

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
    for (std::size_t level = 0; level < kLevels; ++level) {
        standards.push_back(RenderRun(model, level));
        measured.push_back(standards.back().measured);
    }
    const DemoCalibration current = BuildCalibration(model, measured);
    const DemoCalibration previous = PreviousCalibration(model, current);
    WriteMethodDatabase(model, current, Join(paths.method, "qdb.mth"));

    std::vector<std::string> samples;
    const int total = static_cast<int>(model.runs.size());
    for (std::size_t run = 0; run < model.runs.size(); ++run) {
        const DemoRun& r = model.runs[run];
        const std::string folder = Join(paths.data, r.folder);
        const DemoRendered rendered =
            run < standards.size() ? std::move(standards[run]) : RenderRun(model, run);
        WriteRunFolder(model, run, rendered, r.features.oldCalibration ? previous : current,
                       folder);
        paths.folders.push_back(folder);
        if (r.role == RunRole::Sample) {
            samples.push_back(r.folder);
        }
        if (progress) {
            progress(static_cast<int>(run) + 1, total);
        }
    }
    WriteBatchFile(paths.batch, samples);
    WriteAnsiText(Join(paths.settings, "Review.ini"), ReviewIniText());
    return paths;
}

} // namespace sorvane::demo
