// SPDX-License-Identifier: MIT
#pragma once
// Each subcommand of sorvane-cli lives in its own Cmd*.cpp and registers itself here.
#include <CLI/CLI.hpp>

namespace sorvane::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;    // the job was done
inline constexpr int kExitUsage = 1; // the command line was refused; nothing was done
// A file could not be read or written (named on stderr), or the output is incomplete.
inline constexpr int kExitError = 2;
inline constexpr int kExitNotSent = 3; // chemstation: the command was not sent to Data Analysis
// chemstation: the command was sent, but Data Analysis did not acknowledge it (time-out, failed
// execute, partner gone); it may have run in part.
inline constexpr int kExitNotAcknowledged = 4;
inline constexpr int kExitInterrupted = 130; // chemstation: ended by Ctrl+C

void AddInspectCommand(CLI::App& app);
void AddEicCommand(CLI::App& app);
void AddDatasetCommand(CLI::App& app);
void AddTableCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddDemoCommand(CLI::App& app);
void AddChemstationCommand(CLI::App& app);
void AddChromCommand(CLI::App& app);
void AddQcCommand(CLI::App& app);

// MS data files are recognised by content; `inspect` hands them to this (CmdInspectMs.cpp).
bool LooksLikeDataMs(const std::string& path);
int InspectDataMs(const std::string& path, bool json);

} // namespace sorvane::cli
