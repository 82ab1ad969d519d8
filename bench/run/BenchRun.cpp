// SPDX-License-Identifier: MIT
// sorvane-bench-run OUTFILE PROGRAM ARGS...: runs PROGRAM with its output on /dev/null and writes
// "<user+system CPU seconds> <peak resident bytes>" of it to OUTFILE.  The benchmark starts its
// children through this small process: a child started straight from the benchmark would have
// the benchmark's own memory counted in its peak (the peak is carried across exec).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sorvane-bench-run OUTFILE PROGRAM ARGS...\n");
        return 2;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        return 1;
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::fprintf(out, "%.6f %ld\n", cpu, static_cast<long>(usage.ru_maxrss) * 1024L);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
