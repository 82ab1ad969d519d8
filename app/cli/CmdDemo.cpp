// SPDX-License-Identifier: MIT
#include "CliSupport.h"
#include "Commands.h"

#include "demo/DemoGenerator.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace sorvane::cli {
namespace {

// Generates the demo data set in a folder and reports on stdout where its parts are. RunDemo first
// asks DataSetIn what the folder already holds and refuses to go on unless forced, then lets
// GenerateDemoSet write the files while a callback reports progress on stderr. The returned
// DemoSetPaths feed both the closing summary and, after a forced run, WarnAboutOtherFolders. The
// look at the folder must come before the generation, which would otherwise be found as an
// existing set.
struct DemoArgs {
    std::string dir;
    demo::DemoOptions options;
    bool quiet = false;
    bool force = false;
};

// What of a data set `dir` already holds: its method folders, and the data folders in it and
// in its "data" folder; empty when none.
std::string DataSetIn(const std::string& dir) {
    std::string found;
    // Joins the findings with commas, for example "method folders, 12 data folder(s) in
    // demo/data". The caller treats an empty result as a free folder, so a new kind of content
    // must be added through here to be protected.
    const auto add = [&](const std::string& part) { found += (found.empty() ? "" : ", ") + part; };
    if (ContainsMethodFolders(dir)) {
        add("method folders");
    }
    for (const std::string& folder : {dir, JoinPath(dir, "data")}) {
        const std::size_t n = ListDataFolderNames(folder).size();
        if (n > 0) {
            add(std::to_string(n) + " data folder(s) in " + folder);
        }
    }
    if (platform::FileExists(JoinPath(JoinPath(dir, "settings"), "Default.col"))) {
        add("settings");
    }
    return found;
}

// After --force: data folders of an earlier set that this one did not write are still there.
void WarnAboutOtherFolders(const demo::DemoSetPaths& paths) {
    std::string others;
    for (const std::string& name : ListDataFolderNames(paths.data)) {
        // paths.folders holds paths while the listing holds bare names, so the path is cut to its
        // last part before comparing. Case is ignored, so a folder listed as RUN01.D still matches
        // a written run01.d.
        const bool written =
            std::any_of(paths.folders.begin(), paths.folders.end(), [&](const std::string& f) {
                return platform::SameTextIgnoreCase(ExtractFileName(f), name);
            });
        if (!written) {
            others += (others.empty() ? "" : ", ") + name;
        }
    }
    if (!others.empty()) {
        Warn("demo", paths.data + " also holds data folders the demo did not write: " + others);
    }
}

void RunDemo(const DemoArgs& args) {
    // The folder is examined even with --force, but the finding then has no effect.
    if (const std::string existing = DataSetIn(args.dir); !existing.empty() && !args.force) {
        Fail("demo",
             args.dir + " already holds a data set (" + existing +
                 "); nothing was written (--force writes the demo set over it)",
             kExitError);
    }
    // Declared outside the try block because the warning and the summary below still need it.
    demo::DemoSetPaths paths;
    try {
        // Starting at -1 lets the first call print even when its tenth is 0.
        int lastTenth = -1;
        paths = demo::GenerateDemoSet(args.dir, args.options, [&](int done, int total) {
            // Integer division gives the tenth reached: with 60 folders, 6 to 11 done give 1, so a
            // line appears at 6 and the next at 12. Sets below 50 folders print no progress.
            const int tenth = done * 10 / total;
            if (!args.quiet && total >= 50 && tenth != lastTenth) {
                std::cerr << "demo: " << done << "/" << total << " data folders\n";
                lastTenth = tenth;
            }
        });
    } catch (const std::invalid_argument& e) {
        // This handler must stay ahead of the general one, since invalid_argument is itself a
        // std::exception; the other way round, bad options would end with kExitError instead of
        // kExitUsage.
        Fail("demo", e.what(), kExitUsage);
    } catch (const std::exception& e) {
        Fail("demo", e.what(), kExitError);
    }
    // Without --force this point is reached only when DataSetIn found nothing, so there are no
    // earlier folders to name.
    if (args.force) {
        WarnAboutOtherFolders(paths);
    }
    std::cout << "Demo data set written to " << paths.root << "\n"
              << "  method:       " << paths.method << "\n"
              << "  data folders: " << paths.data << " (" << paths.folders.size() << ")\n"
              << "  batch:        " << paths.batch << "\n"
              << "  settings:     " << paths.settings << " (Review.ini, Default.col)\n";
}

} // namespace

void AddDemoCommand(CLI::App& app) {
    auto args = std::make_shared<DemoArgs>();
    auto* cmd = app.add_subcommand(
        "demo", "Generate the demo data set: a VOC/PAH method, a day's sequence of data folders, "
                "a batch, review marks and a column configuration");
    cmd->add_option(
           "DIR", args->dir,
           "Folder to write the set into (created when missing; refused when it holds a data set)")
        ->required();
    // The defaults shown in the help are the initial values of DemoOptions, so they are changed
    // there and not here.
    cmd->add_option("--samples", args->options.samples, "Number of data folders")
        ->capture_default_str()
        ->check(CLI::Range(demo::kMinSamples, demo::kMaxSamples));
    cmd->add_option("--compounds", args->options.compounds, "Number of compounds of the method")
        ->capture_default_str()
        ->check(CLI::Range(demo::kMinCompounds, demo::kMaxCompounds));
    cmd->add_option("--seed", args->options.seed,
                    "Seed of the random numbers (same seed, same files)")
        ->capture_default_str();
    cmd->add_flag("--quiet", args->quiet, "No progress lines on stderr");
    cmd->add_flag("--force", args->force,
                  "Write the set even when DIR already holds a data set (its files are replaced)");
    cmd->callback([args] { RunDemo(*args); });
}

} // namespace sorvane::cli
