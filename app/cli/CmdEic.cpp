// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddEicCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("eic", "Extracted-ion chromatogram of an MS data file");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "eic: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
