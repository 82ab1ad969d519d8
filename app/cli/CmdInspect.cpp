// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

void AddInspectCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("inspect", "Show what a results file, quantitation database "
                                              "or MS data file holds");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "the file to inspect")->required();
    cmd->add_flag("--json", *json, "print one JSON object");
    cmd->callback([file, json] {
        std::cerr << *file << ": inspection is not available yet\n";
        throw CLI::RuntimeError(kExitLoadFailed);
    });
}

} // namespace sorvane::cli
