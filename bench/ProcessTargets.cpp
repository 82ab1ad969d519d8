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

struct ProcessFigures {
    double cpu = 0;  // median
    double wall = 0; // median
    double peak = 0; // largest
};

// Target 13: a year of runs, 2,000 x 400 and 4,000 x 400, opened by `sorvane-cli dataset` against
// `cat` of the files the open reads (results, INI files, the database), three alternate runs
// each.  Counters: year_cpu_ratio (the 2,000 set's median CPU time / cat's), year_memory_ratio
// (its peak memory / the bytes of its results files), growth_cpu_ratio and growth_memory_ratio
// (the 4,000 set against the 2,000 set).  Generating the sets (once) takes a few minutes and
// 6.7 GB of disk.
void BM_TargetYearOpen(benchmark::State& state) {
    const LargeDemoSet* sets[] = {&YearDemo(2000), &YearDemo(4000)};
    ProcessFigures cli[2], cat[2];
    double resultBytes[2] = {};
    for (auto _ : state) {
        std::vector<double> cliCpu[2], cliWall[2], catCpu[2], catWall[2];
        for (int k = 0; k < 2; ++k) {
            resultBytes[k] = ResultsFileBytes(*sets[k]);
        }
        for (int round = 0; round < 4; ++round) {
            for (int k = 0; k < 2; ++k) {
                std::vector<std::string> catArgs{"cat"};
                const std::vector<std::string> read = FilesReadByOpen(*sets[k]);
                catArgs.insert(catArgs.end(), read.begin(), read.end());
                const ChildRun c = RunChild(catArgs);
                const ChildRun s = RunChild({SORVANE_CLI_PATH, "dataset", "--data", sets[k]->data,
                                             "--method", sets[k]->method});
                if (round == 0) {
                    continue; // the page cache warm
                }
                catCpu[k].push_back(c.cpu);
                catWall[k].push_back(c.wall);
                cliCpu[k].push_back(s.cpu);
                cliWall[k].push_back(s.wall);
                cli[k].peak = std::max(cli[k].peak, s.peakBytes);
            }
        }
        for (int k = 0; k < 2; ++k) {
            cli[k].cpu = Median(cliCpu[k]);
            cli[k].wall = Median(cliWall[k]);
            cat[k].cpu = Median(catCpu[k]);
            cat[k].wall = Median(catWall[k]);
        }
    }
    state.counters["year_cpu_ratio"] = cli[0].cpu / cat[0].cpu;
    state.counters["year_memory_ratio"] = cli[0].peak / resultBytes[0];
    state.counters["growth_cpu_ratio"] = cli[1].cpu / cli[0].cpu;
    state.counters["growth_memory_ratio"] = cli[1].peak / cli[0].peak;
    state.counters["cli_cpu_s"] = cli[0].cpu;
    state.counters["cli_wall_s"] = cli[0].wall;
    state.counters["cli_peak_bytes"] = cli[0].peak;
    state.counters["cat_cpu_s"] = cat[0].cpu;
    state.counters["cat_wall_s"] = cat[0].wall;
    state.counters["cli4000_cpu_s"] = cli[1].cpu;
    state.counters["cli4000_wall_s"] = cli[1].wall;
    state.counters["cli4000_peak_bytes"] = cli[1].peak;
    state.counters["result_bytes"] = resultBytes[0];
}
BENCHMARK(BM_TargetYearOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace sorvane::bench
