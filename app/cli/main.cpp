// SPDX-License-Identifier: MIT
// sorvane-cli: the workbench's functions without a window (inspection, tables, exports,
// ChemStation commands).  Each subcommand is wired in Commands.h.
#include "Commands.h"

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C"); // numbers in our own output use a point; cells use Regional
    CLI::App app{"Sorvane command-line workbench: reads ChemStation data folders and methods"};
    app.require_subcommand(1);
    sorvane::cli::AddInspectCommand(app);
    sorvane::cli::AddEicCommand(app);
    sorvane::cli::AddDatasetCommand(app);
    sorvane::cli::AddTableCommand(app);
    sorvane::cli::AddExportCommand(app);
    sorvane::cli::AddDemoCommand(app);
    sorvane::cli::AddChemstationCommand(app);
    sorvane::cli::AddChromCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Subcommands report failures by throwing CLI::RuntimeError(exit code) after printing.
        return app.exit(e);
    }
    return sorvane::cli::kExitOk;
}
