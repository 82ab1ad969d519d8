// SPDX-License-Identifier: MIT
#pragma once
// What every subcommand of sorvane-cli shares: its errors and warnings on stderr (one line each,
// "<command>: ..."), JSON output that never throws on stored text, and the check that standard
// output was written completely.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sorvane::cli {

// `text` with every run of line breaks replaced by one blank: a message stays on one line.
std::string OneLine(std::string_view text);

// Prints "<command>: <message>" on stderr and ends the subcommand with `exitCode`.
[[noreturn]] void Fail(std::string_view command, const std::string& message, int exitCode);

// Prints "<command>: warning: <message>" on stderr.
void Warn(std::string_view command, const std::string& message);

// The JSON text; text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
std::string JsonText(const nlohmann::json& j, int indent = -1);
std::string JsonText(const nlohmann::ordered_json& j, int indent = -1);

// Flushes standard output.  False when anything written to it was lost (a full disk, a closed
// device); the reason is then printed as "<command>: ..." on stderr.
bool StandardOutputComplete(std::string_view command);

} // namespace sorvane::cli
