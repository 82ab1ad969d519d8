// SPDX-License-Identifier: MIT
#include "Commands.h"

#include "demo/DemoGenerator.h"
#include "platform/FileSystem.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace sorvane::cli {
namespace {

struct DemoArgs {
    std::string dir;
    demo::DemoOptions options;
    bool quiet = false;
};

void RunDemo(const DemoArgs& args) {
    demo::DemoSetPaths paths;
    try {
        int lastTenth = -1;
        paths = demo::GenerateDemoSet(args.dir, args.options, [&](int done, int total) {
            const int tenth = done * 10 / total;
            if (!args.quiet && total >= 50 && tenth != lastTenth) {
                std::cerr << "demo: " << done << "/" << total << " data folders\n";
                lastTenth = tenth;
            }
        });
    } catch (const std::invalid_argument& e) {
        std::cerr << "demo: " << e.what() << "\n";
        throw CLI::RuntimeError(kExitUsage);
    } catch (const std::exception& e) {
        std::cerr << "demo: " << e.what() << "\n";
        throw CLI::RuntimeError(kExitLoadFailed);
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
    cmd->add_option("DIR", args->dir, "Folder to write the set into (created when missing)")
        ->required();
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
    cmd->callback([args] { RunDemo(*args); });
}

} // namespace sorvane::cli
