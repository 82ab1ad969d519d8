// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddDatasetCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("dataset", "Open a data set against a method and list its files");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "dataset: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
