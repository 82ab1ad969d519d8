// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddExportCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("export", "Export a data set to text or Excel");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "export: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
