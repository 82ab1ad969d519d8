// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddTableCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("table", "Print the data grid's texts");
    cmd->allow_extras();
    cmd->callback([] {
        std::cerr << "table: not available yet\n";
        throw CLI::RuntimeError(kExitUsage);
    });
}

} // namespace sorvane::cli
