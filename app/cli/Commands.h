// SPDX-License-Identifier: MIT
#pragma once
// Each subcommand of sorvane-cli lives in its own Cmd*.cpp and registers itself here.
#include <CLI/CLI.hpp>

namespace sorvane::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitLoadFailed = 2;

void AddInspectCommand(CLI::App& app);

} // namespace sorvane::cli
