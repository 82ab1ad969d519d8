// SPDX-License-Identifier: MIT
#include "cli/CliRunner.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace sorvane::test {

std::string CliPath() {
    return std::string(SORVANE_BINARY_DIR) + "/app/sorvane-cli";
}

bool CliBuilt() {
    std::error_code ec;
    return std::filesystem::exists(CliPath(), ec) ||
           std::filesystem::exists(CliPath() + ".exe", ec);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

namespace {

CliRun Run(const std::string& prefix, const std::string& args, const std::string& stdoutPath) {
    const ScratchDir capture;
    const std::string out = stdoutPath.empty() ? capture / "stdout.txt" : stdoutPath;
    const std::string err = capture / "stderr.txt";
#ifdef _WIN32
    const std::string nullDevice = "NUL";
#else
    const std::string nullDevice = "/dev/null";
#endif
    const std::string command = prefix + Quoted(CliPath()) + " " + args + " <" + nullDevice + " >" +
                                Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    CliRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = stdoutPath.empty() ? ReadText(out) : std::string();
    run.err = ReadText(err);
    return run;
}

} // namespace

CliRun RunCli(const std::string& args, const std::string& environment) {
    return Run(environment, args, {});
}

CliRun RunCliIn(const std::string& folder, const std::string& args) {
    return Run("cd " + Quoted(folder) + " && ", args, {});
}

CliRun RunCliWithStdout(const std::string& stdoutPath, const std::string& args) {
    return Run({}, args, stdoutPath);
}

} // namespace sorvane::test
