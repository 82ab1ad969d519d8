// SPDX-License-Identifier: MIT
// Target 11: opening the large demo set as a whole process, `sorvane-cli dataset` against `cat`
// of the same files (page cache warm), both run seven times, alternately.  The figures are the
// medians of the children's CPU time (user and kernel, from wait4) and their peak memory against
// the bytes of the files; the wall-clock medians are reported beside them.  Each child runs
// through sorvane-bench-run, which measures it from outside.
#include "BenchFixtures.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace sorvane::bench {
namespace {

struct ChildRun {
    double cpu = 0;  // user + system seconds
    double wall = 0; // seconds
    double peakBytes = 0;
};

// Runs argv through sorvane-bench-run (output on /dev/null), which reports the child's CPU time
// and peak memory; throws when it cannot start or fails.
ChildRun RunChild(const std::vector<std::string>& args) {
    const std::string report = FixtureRoot() + "/bench-run.txt";
    std::vector<std::string> all{SORVANE_BENCH_RUN_PATH, report};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& a : all) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ChildRun run;
    const double t0 = WallSeconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error(all[0] + ": cannot start");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.wall = WallSeconds() - t0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + ": failed");
    }
    std::FILE* in = std::fopen(report.c_str(), "r");
    if (in == nullptr || std::fscanf(in, "%lf %lf", &run.cpu, &run.peakBytes) != 2) {
        throw std::runtime_error(report + ": no figures");
    }
    std::fclose(in);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TargetProcessOpen(benchmark::State& state) {
    const LargeDemoSet& demo = LargeDemo();
    std::vector<std::string> cat{"cat"};
    double bytes = 0;
    for (const std::string& f : demo.files) {
        cat.push_back(f);
        struct stat st {};
        if (::stat(f.c_str(), &st) == 0) {
            bytes += static_cast<double>(st.st_size);
        }
    }
    const std::vector<std::string> cli{SORVANE_CLI_PATH, "dataset",  "--data",
                                       demo.data,        "--method", demo.method};
    std::vector<double> catCpu, catWall, cliCpu, cliWall, cliPeak;
    RunChild(cat); // the page cache warm
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            const ChildRun c = RunChild(cat);
            catCpu.push_back(c.cpu);
            catWall.push_back(c.wall);
            const ChildRun s = RunChild(cli);
            cliCpu.push_back(s.cpu);
            cliWall.push_back(s.wall);
            cliPeak.push_back(s.peakBytes);
        }
    }
    state.counters["process_ratio"] = Median(cliCpu) / Median(catCpu);
    state.counters["process_wall_ratio"] = Median(cliWall) / Median(catWall);
    state.counters["cli_cpu_s"] = Median(cliCpu);
    state.counters["cat_cpu_s"] = Median(catCpu);
    state.counters["cli_wall_s"] = Median(cliWall);
    state.counters["cat_wall_s"] = Median(catWall);
    state.counters["memory_ratio"] = *std::max_element(cliPeak.begin(), cliPeak.end()) / bytes;
    state.counters["file_bytes"] = bytes;
}
BENCHMARK(BM_TargetProcessOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace sorvane::bench
