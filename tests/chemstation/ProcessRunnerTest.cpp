// SPDX-License-Identifier: MIT
// The runner end to end against the stand-in Data Analysis over the real transport: progress,
// Abort, no partner, no acknowledgement.  Time-outs are short; waits are generous for a loaded
// machine.
#include "chemstation/ConsoleProcessHost.h"
#include "chemstation/DdeTestSupport.h"
#include "chemstation/MacroScripts.h"
#include "chemstation/ProgressFile.h"
#include "fixtures/DataFolderWriter.h"
#include "platform/FileSystem.h"
#include "platform/WindowLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace sorvane {
namespace {

using Clock = std::chrono::steady_clock;

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Member order matters. The runner is built from mgr and host, so both are declared before it and
// outlive it; the host in turn holds a pointer to abort and a callback that uses messages and
// abortOn, so these come first of all.
struct RunnerRig {
    explicit RunnerRig(const std::string& service) : mgr("sorvane"), runner(mgr, host, service) {
        host.Bind(runner);
        host.AbortRequest = &abort;
        host.OnMessage = [this](const std::string& m) {
            // Consecutive repeats are dropped, so polling "1 of 2", "1 of 2", "2 of 2" leaves two
            // entries. A text that returns after a different one is stored again.
            if (messages.empty() || messages.back() != m) {
                messages.push_back(m);
            }
            // Raises the abort from inside the message callback, so it falls in the middle of a
            // run, at a known progress text. While abortOn is empty this never happens.
            if (abortOn && m == *abortOn) {
                abort = true;
            }
        };
    }
    std::vector<std::string> messages;
    std::optional<std::string> abortOn;
    std::atomic<bool> abort{false};
    TConsoleProcessHost host;
    TDdeMgr mgr;
    TProcessRunner runner;
};

// A method and data folders that the stand-in loads and quantitates: a macro stops at its
// first failing command, as in Data Analysis.
struct RunFiles {
    std::string method;
    std::vector<TMacroDataFile> files;
};

// Writes ABC.M and the folders S1.D to Sn.D under root. Each sample names the method base "ABC",
// the same as the method written here.
RunFiles WriteRun(const std::string& root, int n) {
    RunFiles run;
    run.method = fixtures::WriteMethod(root, "ABC.M", {});
    for (int i = 1; i <= n; ++i) {
        fixtures::SampleSpec sample;
        sample.methodBaseName = "ABC";
        run.files.push_back(
            {fixtures::WriteDataFolder(root, "S" + std::to_string(i) + ".D", sample),
             {},
             "",
             false});
    }
    return run;
}

TEST(ProcessRunnerTest, ProgressTextsArriveWhileTheStandinWorks) {
    test::DdeEnvironment env;
    const std::string service = env.UniqueService();
    const std::string log = env.Tmp() + "/standin.log";
    // The delay stretches the run so that a ticking host has time to see "1 of 2" before "2 of 2"
    // replaces it.
    test::StandinProcess standin({service, "--delay-ms", "1300", "--log", log});
    ASSERT_TRUE(standin.Started());
    RunnerRig run(service);
    const RunFiles files = WriteRun(env.Tmp(), 2);
    run.runner.Macro = QuantitateMacro(files.method, files.files, false);
    EXPECT_EQ(run.runner.ShowModal("Quantitate by DataAnalysis"), kModalOk);
    EXPECT_TRUE(run.runner.CommandSent());
    EXPECT_EQ(run.runner.LastExecuteError(), 0u);
    EXPECT_EQ(run.messages.front(), "Quantitate by DataAnalysis");
    if (test::TicksDuringDdeWait()) {
        EXPECT_TRUE(Has(run.messages, "1 of 2"));
        EXPECT_TRUE(Has(run.messages, "2 of 2"));
    }
    // The progress file holds what the macro wrote last.
    EXPECT_EQ(ReadProgressText(run.runner.ProgressFileName, ""), "2 of 2");
    // The macro file is ANSI with CR LF, and the stand-in was given every line of it.
    EXPECT_EQ(test::ReadText(run.runner.MacroFileName), run.runner.MacroFileText());
    const std::string standinLog = test::ReadText(log);
    EXPECT_NE(standinLog.find("COMMAND MACRO \"" + run.runner.MacroFileName + "\",GO"),
              std::string::npos);
    // The newline ends the match: "PROGRESS 1 of 2" alone would also be found in "PROGRESS 1 of
    // 20".
    EXPECT_NE(standinLog.find("PROGRESS 1 of 2\n"), std::string::npos);
    EXPECT_NE(standinLog.find("PROGRESS 2 of 2\n"), std::string::npos);
    for (const std::string& line : run.runner.Macro) {
        EXPECT_NE(standinLog.find("LINE " + line + "\n"), std::string::npos) << line;
    }
}

TEST(ProcessRunnerTest, AbortWritesTheFlagAndTheRunStillWaitsForTheAcknowledgement) {
    test::DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::ThreadedStandin standin(service, {1500, env.Tmp(), ""});
    RunnerRig run(service);
    run.abortOn = "1 of 3";
    const RunFiles files = WriteRun(env.Tmp(), 3);
    run.runner.Macro = QuantitateMacro(files.method, files.files, true);
    std::thread clicker;
    // Lets the clicker thread leave its loop if the run ends before "1 of 3" is ever read;
    // otherwise the join below would wait for ever.
    std::atomic<bool> done{false};
    if (!test::TicksDuringDdeWait()) {
        // No Abort click reaches the runner during the wait: write the flag as the click does.
        clicker = std::thread([&] {
            while (!done && ReadProgressText(run.runner.ProgressFileName, "") != "1 of 3") {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!done) {
                WriteProgressAbort(run.runner.ProgressFileName);
            }
        });
    }
    EXPECT_EQ(run.runner.ShowModal("Integrate and Quantitate by DataAnalysis"), kModalOk);
    // Must be set before the join. The thread is joined before the checks, as destroying a
    // joinable std::thread ends the program.
    done = true;
    if (clicker.joinable()) {
        clicker.join();
    }
    EXPECT_EQ(ReadProgressAbort(run.runner.ProgressFileName), 1);
    const std::vector<std::string> log = standin.Log();
    EXPECT_TRUE(Has(log, "ABORT"));
    EXPECT_TRUE(Has(log, "ACK"));
    // Only the third file is ruled out: the second may already have begun when the flag is
    // noticed.
    EXPECT_FALSE(Has(log, "PROGRESS 3 of 3"));

    // The next run starts without the flag.
    RunnerRig again(service);
    again.runner.Macro = QuantitateMacro(files.method, {files.files[0]}, true);
    EXPECT_EQ(again.runner.ShowModal("Integrate and Quantitate by DataAnalysis"), kModalOk);
    const std::vector<std::string> log2 = standin.Log();
    EXPECT_TRUE(Has(log2, "PROGRESS 1 of 1"));
    // The log runs on over both runs, so a count of one means the second run added no abort of its
    // own.
    EXPECT_EQ(std::count(log2.begin(), log2.end(), "ABORT"), 1);
    EXPECT_EQ(ReadProgressAbort(again.runner.ProgressFileName), 0);
}

TEST(ProcessRunnerTest, NoDataAnalysisGivesUnableToConnectWithoutHanging) {
    test::DdeEnvironment env;
    RunnerRig run(env.UniqueService());
    run.runner.Macro = QEditCancelMacro();
    const auto start = Clock::now();
    EXPECT_EQ(run.runner.ShowModal("QEdit quit in DataAnalysis"), kModalCancel);
    // A generous upper bound: it catches a hang, not a slow connect.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(Has(run.messages, kUnableToConnect));
    EXPECT_FALSE(run.runner.CommandSent());
    // The macro file was written all the same.
    EXPECT_EQ(test::ReadText(run.runner.MacroFileName), run.runner.MacroFileText());
}

TEST(ProcessRunnerTest, WindowWithoutServiceGivesUnableToConnect) {
    test::DdeEnvironment env;
    // The window can be found by its title, but nothing answers to the unique service name, so the
    // runner gets past the window search and fails at the connect.
    platform::AnnouncedWindow window("Data Analysis", true);
    RunnerRig run(env.UniqueService());
    run.runner.Macro = QEditCancelMacro();
    EXPECT_EQ(run.runner.ShowModal("QEdit quit in DataAnalysis"), kModalCancel);
    EXPECT_TRUE(Has(run.messages, kUnableToConnect));
    // A minimised Data Analysis is restored before the connect is tried.
    EXPECT_FALSE(window.Minimised());
    EXPECT_GE(window.Activations(), 1);
}

TEST(ProcessRunnerTest, UnacknowledgedExecuteReturnsAfterExecTimeOut) {
    test::DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::StandinProcess standin({service, "--never-ack"});
    ASSERT_TRUE(standin.Started());
    RunnerRig run(service);
    // Has to be set before ShowModal, and is short enough for the wait to end well inside the five
    // seconds checked below.
    run.runner.ExecTimeOut = 400;
    run.runner.Macro = QEditCancelMacro();
    const auto start = Clock::now();
    // kModalOk says that the command went out, not that it succeeded. A caller learns of the
    // missing acknowledgement from LastExecuteError.
    EXPECT_EQ(run.runner.ShowModal("QEdit quit in DataAnalysis"), kModalOk);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(run.runner.CommandSent());
    EXPECT_EQ(run.runner.LastExecuteError(), platform::kDmlErrExecAckTimeout);
}

TEST(ProcessRunnerTest, AbortBeforeTheFirstTickSendsNothing) {
    test::DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::ThreadedStandin standin(service, {0, env.Tmp(), ""});
    RunnerRig run(service);
    // Set before ShowModal, so the request is already there when the host first looks.
    run.abort = true;
    run.runner.Macro = QEditCancelMacro();
    EXPECT_EQ(run.runner.ShowModal("QEdit quit in DataAnalysis"), kModalCancel);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(run.runner.CommandSent());
    EXPECT_TRUE(standin.Log().empty());
}

TEST(ProcessRunnerTest, AProgressFileThatCannotBeDeletedStopsTheRunBeforeItStarts) {
    test::DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::ThreadedStandin standin(service, {0, env.Tmp(), ""});
    RunnerRig run(service);
    // Something that cannot be deleted as a file stands where the progress file goes.
    std::filesystem::create_directories(run.runner.ProgressFileName + "/held");
    run.runner.Macro = QEditCancelMacro();
    EXPECT_EQ(run.runner.ShowModal("QEdit quit in DataAnalysis"), kModalCancel);
    EXPECT_FALSE(run.runner.CommandSent());
    ASSERT_FALSE(run.messages.empty());
    EXPECT_NE(run.messages.back().find("cannot be deleted"), std::string::npos);
    EXPECT_NE(run.messages.back().find(run.runner.ProgressFileName), std::string::npos);
    // The old progress file is dealt with before the macro file is written. A failed connect
    // differs: there the macro file does exist.
    EXPECT_FALSE(std::filesystem::exists(run.runner.MacroFileName));
    EXPECT_TRUE(standin.Log().empty());
}

TEST(ProcessRunnerTest, AnAbortFlagInANonAsciiTempFolderIsDeletedBeforeTheRun) {
    test::DdeEnvironment env;
    // A folder name the ANSI code page holds, but not ASCII: the narrow C library calls of
    // Windows would miss it.
    const std::string temp = env.Tmp() + "/T\u00EBmp \u20AC";
    std::filesystem::create_directories(platform::ToFsPath(temp));
    const std::string service = env.UniqueService();
    test::ThreadedStandin standin(service, {0, temp, ""});
    RunnerRig run(service);
    run.runner.MacroFileName = temp + "/" + kMacroFileName;
    run.runner.ProgressFileName = temp + "/" + kProgressFileName;
    WriteProgressAbort(run.runner.ProgressFileName); // left by an aborted run
    // Proves that the flag is really there beforehand; if it were not, the missing "ABORT" at the
    // end would show nothing.
    ASSERT_EQ(ReadProgressAbort(run.runner.ProgressFileName), 1);
    const RunFiles files = WriteRun(env.Tmp(), 1);
    run.runner.Macro = QuantitateMacro(files.method, files.files, true);
    EXPECT_EQ(run.runner.ShowModal("Integrate and Quantitate by DataAnalysis"), kModalOk);
    const std::vector<std::string> log = standin.Log();
    EXPECT_TRUE(Has(log, "PROGRESS 1 of 1"));
    EXPECT_FALSE(Has(log, "ABORT"));
}

TEST(ProcessRunnerTest, AbortIsWrittenInPlaceWhenTheFileCannotBeReplaced) {
    test::DdeEnvironment env;
    const std::string file = env.Tmp() + "/" + kProgressFileName;
    WriteProgressText(file, "1 of 3");
#ifdef _WIN32
    // Data Analysis holds the file open without letting it be deleted or renamed over.
    const HANDLE held = CreateFileW(platform::ToFsPath(file).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    WriteProgressAbort(file);
    // Held open across the write, since the open handle is what blocks a replacement.
    CloseHandle(held);
#else
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the folder's permissions do not bind the super-user";
    }
    // A folder in which no file can be created or renamed, holding a writable file.
    std::filesystem::permissions(env.Tmp(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    WriteProgressAbort(file);
    // Write permission comes back before the checks, so that a failing one cannot leave the folder
    // locked.
    std::filesystem::permissions(env.Tmp(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
#endif
    EXPECT_EQ(ReadProgressAbort(file), 1);
    // Writing in place must add the flag without losing the progress text already in the file.
    EXPECT_EQ(ReadProgressText(file, ""), "1 of 3");
}

// No run is needed: the value is written when the runner is destroyed at the end of the inner
// block. The path is copied out first, because the runner is gone by the time it is read. Starting
// from 0 shows that the 1 is new, and the default of -1 would give away a missing entry.
TEST(ProcessRunnerTest, ExitWritesUseQQE) {
    test::DdeEnvironment env;
    std::string qedit;
    {
        RunnerRig run(env.UniqueService());
        qedit = run.runner.QEditIniFileName;
        WriteUseQQE(qedit, 0);
    }
    EXPECT_EQ(ReadUseQQE(qedit, -1), 1);
}

} // namespace
} // namespace sorvane
