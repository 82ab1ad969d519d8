// SPDX-License-Identifier: MIT
#include "cli/CliRunner.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sorvane::test {

// Composes shell commands for the built sorvane-cli, runs them and returns exit code and output as
// a CliRun. RunCli, RunCliIn and RunCliWithStdout differ only in what precedes the command or
// where standard output goes, and share Run, which captures into a scratch folder.
// RunCliUnderSizeLimit forks and reads through pipes instead, since a file size limit would also
// cut off capture files. The program's location comes from SORVANE_BINARY_DIR, fixed when the
// tests are built.
std::string CliPath() {
    return std::string(SORVANE_BINARY_DIR) + "/app/sorvane-cli";
}

bool CliBuilt() {
    // With an error code the lookup returns false on failure instead of throwing, so the caller
    // can skip.
    std::error_code ec;
    return std::filesystem::exists(CliPath(), ec) ||
           std::filesystem::exists(CliPath() + ".exe", ec);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

namespace {

// The prefix is used unquoted and has to end in a space.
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
    // On POSIX std::system returns a wait status, so the code must be extracted; an end by signal
    // gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    // A given path is not read back: /dev/full supplies zero bytes without end.
    run.out = stdoutPath.empty() ? ReadText(out) : std::string();
    run.err = ReadText(err);
    return run;
}

} // namespace

CliRun RunCli(const std::string& args, const std::string& environment) {
    return Run(environment, args, {});
}

CliRun RunCliIn(const std::string& folder, const std::string& args) {
    // With && the program does not start in the wrong folder when cd fails.
    return Run("cd " + Quoted(folder) + " && ", args, {});
}

CliRun RunCliWithStdout(const std::string& stdoutPath, const std::string& args) {
    return Run({}, args, stdoutPath);
}

CliRun RunCliUnderSizeLimit(std::uint64_t limitBytes, const std::string& args,
                            const std::string& environment) {
    CliRun run;
#ifndef _WIN32
    const std::string command = environment + Quoted(CliPath()) + " " + args + " </dev/null";
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        // Without pipes nothing is started, and exitCode keeps its -1.
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The copies on 1 and 2 are enough. A read end left open in the child would hide a closed
        // pipe from it.
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        // An ignored signal stays ignored across exec, so it also holds for the shell and
        // sorvane-cli.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit.
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes are watched together. Reading one to its end first could deadlock once the child
    // fills the other.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // The wait comes after the pipes are drained, since a child blocked on a full pipe would not
    // exit. After a failed fork pid is -1, which waitpid would take as any child.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
#else
    static_cast<void>(limitBytes);
    static_cast<void>(args);
    static_cast<void>(environment);
#endif
    return run;
}

} // namespace sorvane::test
