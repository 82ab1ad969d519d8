// SPDX-License-Identifier: MIT
#pragma once
// Runs the built sorvane-cli as a program, the way a user's shell would, for the CLI tests.
#include <cstdint>
#include <string>

namespace sorvane::test {

struct CliRun {
    int exitCode = -1; // the program's exit code; -1 when it did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
};

// The built sorvane-cli (it may be missing when only the libraries were built).
std::string CliPath();
bool CliBuilt();

// `text` in single quotes for the shell, embedded single quotes kept.
std::string Quoted(const std::string& text);

// Runs sorvane-cli with `args` (a shell command-line tail: quote paths with Quoted), standard
// input from the null device, standard output and error captured apart.  `environment` is put
// before the command as is ("NAME='value' "), for variables of this run only.
CliRun RunCli(const std::string& args, const std::string& environment = {});
// As RunCli, run in `folder` as the current folder.
CliRun RunCliIn(const std::string& folder, const std::string& args);
// As RunCli, with standard output going to `stdoutPath` (such as /dev/full); `out` stays empty.
CliRun RunCliWithStdout(const std::string& stdoutPath, const std::string& args);
// As RunCli, with the files sorvane-cli writes limited to `limitBytes` (SIGXFSZ ignored, so a
// write past the limit fails as on a full disk); standard output and error go through pipes,
// which the limit does not reach.
CliRun RunCliUnderSizeLimit(std::uint64_t limitBytes, const std::string& args,
                            const std::string& environment = {});

} // namespace sorvane::test
