// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddChemstationCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("chemstation", "Run a ChemStation Data Analysis command");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "chemstation: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
