// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("demo", "Generate the demo data set");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "demo: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
