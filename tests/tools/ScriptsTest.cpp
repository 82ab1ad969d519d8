// SPDX-License-Identifier: MIT
// The project's scripts report what happened: the benchmark summary judges no target on a part
// of it, and the main job fails when a step fails.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace sorvane {
namespace {

#ifndef _WIN32
// The status is the command's exit code, or -1 when the pipe could not be opened or the command
// did not end by exiting, for instance when a signal killed it. The text holds standard output and
// standard error together.
struct ShellRun {
    int status = -1;
    std::string out;
};

// Runs the command through the shell and waits for it to end. The redirection is appended to the
// text, so it covers the last simple command of it; callers pass one command at a time.
ShellRun Shell(const std::string& command) {
    ShellRun run;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buf[4096];
    // Reads until end of file before closing: a command that fills the pipe would otherwise block,
    // or be cut off by the close.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) {
        run.out.append(buf, n);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HasLine(const std::string& text, const std::string& line) {
    // Matches whole lines only, so an expected text does not pass as part of a longer line. The
    // newline put in front lets the first line match; the last one needs its own newline at the
    // end.
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(BenchSummary, ATargetWithAPartThatDidNotRunIsMissed) {
    if (Shell("command -v python3").status != 0) {
        GTEST_SKIP() << "no python3";
    }
    test::ScratchDir dir;
    const std::string json = dir.str() + "/bench.json";
    // Every part that ran is well within its limit; target 3's second refresh, target 5's text
    // sort and grid formatting, target 6's Excel export and target 1's memory counter are absent.
    test::WriteText(json, R"({"context": {}, "benchmarks": [
 {"name": "BM_TargetLoadDataMs/a.ms", "cpu_time": 1, "time_unit": "ms", "load_ratio": 1.0},
 {"name": "BM_TargetIonAbundance400", "cpu_time": 1, "time_unit": "ms", "speedup": 10},
 {"name": "BM_TargetOpenDataSet/iterations:3", "cpu_time": 1, "time_unit": "ms",
  "open_ratio": 1.0},
 {"name": "BM_TargetChromatogramPage", "cpu_time": 1, "time_unit": "ms", "cells": 1800},
 {"name": "BM_TargetSortCompoundColumn", "cpu_time": 1, "time_unit": "ms"},
 {"name": "BM_TextExport", "cpu_time": 1, "time_unit": "ms"}]})");
    const ShellRun run = Shell("python3 '" + std::string(SORVANE_SOURCE_DIR) +
                               "/scripts/bench-summary.py' '" + json + "'");
    // Missed targets do not change the exit status; they show only in the printed lines.
    ASSERT_EQ(run.status, 0) << run.out;
    // This benchmark did run, so the line names the absent counter after the benchmark's full
    // name, argument included.
    EXPECT_TRUE(
        HasLine(run.out, "target 1: not measured (BM_TargetLoadDataMs/a.ms memory_ratio) missed"))
        << run.out;
    // The ratio is the inverse of the measured speedup: 1 / 10 = 0.1.
    EXPECT_TRUE(HasLine(run.out, "target 2: ratio 0.1 (limit 0.2) met")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "target 3: not measured (BM_TargetSecondRefresh) missed"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "target 4: ratio 0.0625 (limit 1) met")) << run.out;
    // Every absent part is listed in the one line, while the compound sort, which was measured, is
    // not.
    EXPECT_TRUE(HasLine(run.out, "target 5: not measured (BM_TargetSortTextColumn, "
                                 "BM_TargetFormatGrid) missed"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "target 6: not measured (BM_ExcelExport) missed")) << run.out;
}

TEST(MainJob, AFailingStepFailsTheJobAfterTheOthersRan) {
    test::ScratchDir dir;
    // A stand-in for sorvane-cli whose "table" fails and whose other commands succeed.
    std::filesystem::create_directories(dir.path() / "build/app");
    const std::string cli = dir.str() + "/build/app/sorvane-cli";
    test::WriteText(cli, "#!/bin/sh\n"
                         "case \"$1\" in table) echo 'no such column' >&2; exit 3 ;; "
                         "export) echo \"$dir/exported\" ;; *) echo ok ;; esac\n");
    // The script starts this file as a program, so it needs the execute permission.
    std::filesystem::permissions(cli, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.path() / "demo/VOCPAH.M");
    std::filesystem::create_directories(dir.path() / "demo/data");
    // An empty method file will do, because the shell script in place of the program never opens
    // it.
    test::WriteText(dir.str() + "/demo/VOCPAH.M/qdb.mth", "");
    // Placed in front of the command, these settings apply to that run alone and leave the test's
    // own environment untouched.
    const std::string env = "SORVANE_NO_WINDOW=1 BUILD_DIR='" + dir.str() + "/build' DEMO_DIR='" + dir.str() +
                            "/demo' OUT_DIR='" + dir.str() + "/out' ";
    ShellRun run = Shell(env + "'" + std::string(SORVANE_SOURCE_DIR) + "/scripts/main-job.sh'");
    // The job reports 1 whatever code the step ended with; the step's own 3 and its error text
    // appear in the output.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("result table: FAILED (exit 3): no such column"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Excel export: "), std::string::npos) << run.out; // still tried

    // The second run uses the same folders, output included, so the changed program is what turns
    // the failure into success.
    test::WriteText(cli, "#!/bin/sh\necho ok\n");
    std::filesystem::permissions(cli, std::filesystem::perms::owner_all);
    run = Shell(env + "'" + std::string(SORVANE_SOURCE_DIR) + "/scripts/main-job.sh'");
    EXPECT_EQ(run.status, 0) << run.out;
}
#endif

} // namespace
} // namespace sorvane
