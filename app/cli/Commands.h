// SPDX-License-Identifier: MIT
#pragma once
// Each subcommand of sorvane-cli lives in its own Cmd*.cpp and registers itself here.
#include <CLI/CLI.hpp>

namespace sorvane::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitLoadFailed = 2;
inline constexpr int kExitNotSent = 3; // chemstation: Data Analysis was not reached

void AddInspectCommand(CLI::App& app);
void AddEicCommand(CLI::App& app);
void AddDatasetCommand(CLI::App& app);
void AddTableCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddDemoCommand(CLI::App& app);
void AddChemstationCommand(CLI::App& app);
void AddChromCommand(CLI::App& app);

// MS data files are recognised by content; `inspect` hands them to this (CmdInspectMs.cpp).
bool LooksLikeDataMs(const std::string& path);
int InspectDataMs(const std::string& path, bool json);

} // namespace sorvane::cli
