// SPDX-License-Identifier: MIT
#include "CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace sorvane::cli {

// Gives subcommands their common ways to report and to write JSON. Fail and Warn pass their text
// through OneLine to stderr; Fail then throws CLI::RuntimeError with the exit code, so destructors
// run on the way out.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    bool inBreak = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            // Breaks at the start add nothing and a run adds one blank: "a\r\n\r\nb\n" becomes "a
            // b" after the trim below.
            if (!inBreak && !line.empty()) {
                line += ' ';
            }
            inBreak = true;
            continue;
        }
        inBreak = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

void Fail(std::string_view command, const std::string& message, int exitCode) {
    std::cerr << command << ": " << OneLine(message) << "\n";
    throw CLI::RuntimeError(exitCode);
}

void Warn(std::string_view command, const std::string& message) {
    std::cerr << command << ": warning: " << OneLine(message) << "\n";
}

std::string JsonText(const nlohmann::json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonText(const nlohmann::ordered_json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool StandardOutputComplete(std::string_view command) {
    // std::cout writes through stdout's buffer: a failed write shows as the stream's bad bit,
    // one that only the final flush attempts as the flush's result or stdout's error flag.
    errno = 0;
    std::cout.flush();
    const bool streamOk = static_cast<bool>(std::cout);
    const bool flushed = std::fflush(stdout) == 0;
    if (streamOk && flushed && std::ferror(stdout) == 0) {
        return true;
    }
    // Saved before the message is written, since that output can change errno. It can be zero when
    // the write failed earlier than this flush; the reason is then left out.
    const int error = errno;
    std::cerr << command << ": the standard output could not be written completely"
              << (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string())
              << "\n";
    return false;
}

} // namespace sorvane::cli
