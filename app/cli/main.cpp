// SPDX-License-Identifier: MIT
// sorvane-cli: the workbench's functions without a window (inspection, tables, exports,
// ChemStation commands).  Each subcommand is wired in Commands.h.
#include "CliSupport.h"
#include "Commands.h"

#include "platform/CommandLine.h"

#include <clocale>
#include <exception>
#include <string>
#include <vector>

namespace {

// The name of the subcommand that ran, for messages that reach main.
std::string CommandName(const CLI::App& app) {
    const auto subcommands = app.get_subcommands();
    return subcommands.empty() ? std::string("sorvane-cli") : subcommands.front()->get_name();
}

} // namespace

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
    sorvane::cli::AddQcCommand(app);
    int code = sorvane::cli::kExitOk;
    try {
        // Paths are UTF-8 throughout; on Windows argv itself is in the ANSI code page.
        std::vector<std::string> arguments = sorvane::platform::Utf8Arguments(argc, argv);
        std::vector<char*> utf8Argv = sorvane::platform::ArgvOf(arguments);
        app.parse(static_cast<int>(arguments.size()), utf8Argv.data());
    } catch (const CLI::RuntimeError& e) {
        // Subcommands report their failures themselves, then throw with the exit code.
        code = e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        // Help and version end with 0; every refused command line with the usage code.
        code = app.exit(e) == 0 ? sorvane::cli::kExitOk : sorvane::cli::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << CommandName(app) << ": " << sorvane::cli::OneLine(e.what()) << "\n";
        code = sorvane::cli::kExitError;
    }
    if (!sorvane::cli::StandardOutputComplete(CommandName(app)) && code == sorvane::cli::kExitOk) {
        code = sorvane::cli::kExitError;
    }
    return code;
}
