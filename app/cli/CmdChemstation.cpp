// SPDX-License-Identifier: MIT
// sorvane-cli chemstation: runs one ChemStation Data Analysis command on data files of a data
// set, as the main window's commands do: fills the runner's work lists, runs the command with its
// progress on stderr (Ctrl+C presses Abort), then reports the files Data Analysis changed.
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include "chemstation/ConsoleProcessHost.h"
#include "chemstation/DdeClientConv.h"
#include "chemstation/ProcessRunner.h"
#include "chemstation/RunReport.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sorvane::cli {

namespace {

// Runs one Data Analysis command from start to exit code. AddChemstationCommand binds the options,
// and its callback enters RunChemstation, which reads the data set, starts DDE, fills the runner's
// lists, asks for confirmation where needed and calls the command from the Commands table. File
// times are taken before the command and compared after a refresh to list what changed.
// gAbortRequest links the Ctrl+C handler, the process host and the final outcome. Failures leave
// through Fail, which throws, so guards and connections are released on the way.
struct ChemstationOptions {
    std::string command;
    std::string data;
    std::string method;
    std::vector<std::string> files;
    std::vector<int> compounds;
    std::string service = "MSDA";
    int timeoutSeconds = 300;
    bool dryRun = false;
    bool yes = false;
};

using TCommand = std::function<bool(TProcessRunner&)>;

// Serves both as the list of accepted COMMAND values and as the dispatch table, so a new entry
// here is also accepted on the command line. An entry returns false when there was nothing to do.
const std::map<std::string, TCommand>& Commands() {
    static const std::map<std::string, TCommand> commands = {
        {"load-data", [](TProcessRunner& r) { return r.LoadDataFile(); }},
        {"load-method", [](TProcessRunner& r) { return r.LoadMethod(); }},
        {"qedit", [](TProcessRunner& r) { return r.QEdit(); }},
        {"qedit-quit", [](TProcessRunner& r) { return r.QEditCancel(); }},
        {"qdel", [](TProcessRunner& r) { return r.QDel(); }},
        {"quant", [](TProcessRunner& r) { return r.QTData(); }},
        {"intquant", [](TProcessRunner& r) { return r.QTIntData(); }},
        {"intquant-compounds", [](TProcessRunner& r) { return r.QTInt(); }},
        {"cal-zero", [](TProcessRunner& r) { return r.CalibrateZero(); }},
        {"cal-average", [](TProcessRunner& r) { return r.CalibrateAverage(); }},
        {"cal-replace", [](TProcessRunner& r) { return r.CalibrateReplace(); }},
    };
    return commands;
}

// Atomic because the signal handler sets it while the run may be reading it. It stays set once
// raised, which lets ReportOutcome see the interruption after the command has returned.
std::atomic<bool> gAbortRequest{false};

// The first Ctrl+C presses Abort (the macro stops at its next check, and Data Analysis still
// acknowledges); a second one ends the wait and the program at once.
extern "C" void OnInterrupt(int) {
    // exchange returns the old value: false on the first interrupt, which returns to the running
    // command, and true on the next, which goes on to end the program.
    if (!gAbortRequest.exchange(true)) {
        std::signal(SIGINT, OnInterrupt); // handlers may be reset to the default on delivery
        return;
    }
    // Streams must not be used in a signal handler, so the text goes straight to descriptor 2;
    // sizeof - 1 leaves out the terminating null.
    static const char message[] =
        "chemstation: interrupted twice; stopped waiting for Data Analysis, which may still be "
        "running the command\n";
#if defined(_WIN32)
    _write(2, message, sizeof message - 1);
#else
    [[maybe_unused]] const auto written = ::write(2, message, sizeof message - 1);
#endif
    // Ends the process without destructors or exit handlers, which must not run from inside a
    // signal handler.
    std::_Exit(kExitInterrupted);
}

[[noreturn]] void Fail(const std::string& message, int code = kExitUsage) {
    cli::Fail("chemstation", message, code);
}

// The confirmations of the commands: --yes answers OK, otherwise the user types y.
bool AskUser(const std::string& text, bool yes) {
    std::cerr << text << "\n";
    if (yes) {
        std::cerr << "[--yes] OK\n";
        return true;
    }
    std::cerr << "OK? [y/N] " << std::flush;
    std::string answer;
    // End of input counts as No, so a run without a terminal needs --yes to get past a
    // confirmation.
    if (!std::getline(std::cin, answer)) {
        return false;
    }
    // Compared exactly: any other answer, an empty line or "Yes" included, is a No.
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" || answer == "OK";
}

// Starts from empty lists, then adds the data files and compounds the options name. A name or
// number that does not fit ends the command here, before anything is sent.
void FillWorkLists(const ChemstationOptions& o, TData& data, TProcessRunner& runner) {
    runner.Clear();
    // No --files means the whole data set; the loop over the names then has nothing to add.
    if (o.files.empty()) {
        for (TDataFile* df : data) {
            runner.DataFileList.Add(df);
        }
    }
    for (const std::string& name : o.files) {
        // Accepts the folder's own name or its path as stored in the data set, ignoring case.
        auto it = std::find_if(data.begin(), data.end(), [&](const TDataFile* df) {
            return platform::SameTextIgnoreCase(ExtractFileName(df->FileName), name) ||
                   platform::SameTextIgnoreCase(df->FileName, name);
        });
        if (it == data.end()) {
            Fail(name + ": no such data file in " + o.data);
        }
        runner.DataFileList.Add(*it);
    }
    const int count = static_cast<int>(data.Compound.size());
    for (int c : o.compounds) {
        // Numbers stay 1-based in the runner's list: with 12 compounds, 1 to 12 pass and 0 or 13
        // fail.
        if (c < 1 || c > count) {
            Fail("compound " + std::to_string(c) + " is not in the method (it has " +
                 std::to_string(count) + " compounds)");
        }
        runner.CompoundList.push_back(c);
    }
}

// The changed files go to stdout while messages and progress go to stderr, so the list can be
// piped on its own.
void ReportChanges(const TFileTimes& before, const TData& data) {
    TRunReport report;
    report.ChangedFiles = ChangedFiles(before, DataSetFileTimes(data));
    for (const std::string& line : ChangedFileLines(report)) {
        std::cout << line << "\n";
    }
}

// Ctrl+C is ours while a command runs.
class InterruptGuard {
  public:
    InterruptGuard() : previous_(std::signal(SIGINT, OnInterrupt)) {}
    // Puts the earlier handler back when the scope is left, by an exception too.
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    void (*previous_)(int);
};

// What the run came to, as the exit code says it.
void ReportOutcome(const ChemstationOptions& o, const TProcessRunner& runner) {
    // Tested before the interruption: a run that was interrupted and also not acknowledged exits
    // with kExitNotAcknowledged, because its state is unknown.
    if (runner.LastExecuteError() != 0) {
        Fail(o.command + ": Data Analysis did not acknowledge the command (" +
                 DdeErrorText(runner.LastExecuteError()) + "); it may have run in part",
             kExitNotAcknowledged);
    }
    if (gAbortRequest) {
        Fail(o.command + ": interrupted; Abort was pressed and Data Analysis acknowledged",
             kExitInterrupted);
    }
}

std::unique_ptr<TDdeMgr> StartDde() {
    try {
        return std::make_unique<TDdeMgr>("sorvane");
    } catch (const std::exception& e) {
        Fail(std::string("DDE could not be started: ") + e.what() + "; nothing was sent",
             kExitError);
    }
}

void RunChemstation(const ChemstationOptions& o) {
    // Refused before the data set is read or DDE is started.
    if (o.command == "intquant-compounds" && o.compounds.empty()) {
        Fail("intquant-compounds needs --compounds: without it every compound would be put back "
             "as it was");
    }
    const TDataSetArgs args = ResolveDataSetArgs("chemstation", o.data, o.method, kExitUsage);
    // These are references into args, which therefore has to live until the end of the run.
    const std::string& method = args.method;
    const std::string& batchPath = args.dataSet;
    TLog log;
    TDataCache cache(log);
    TData data(batchPath, method, cache);
    data.Refresh();
    CheckDataSet("chemstation", data, false);
    // From here on the log shows what the command's follow-up reads again.
    log.AddSink([](const std::string& line) { std::cerr << line << "\n"; });

    TConsoleProcessHost host;
    const std::unique_ptr<TDdeMgr> mgr = StartDde();
    TProcessRunner runner(*mgr, host, o.service);
    // Milliseconds; the longest --timeout, 86400 seconds, gives 86,400,000, well within 32 bits.
    runner.ExecTimeOut = static_cast<std::uint32_t>(o.timeoutSeconds) * 1000u;
    host.Bind(runner);
    host.OnMessage = [](const std::string& text) { std::cerr << text << "\n"; };
    host.AbortRequest = &gAbortRequest;
    host.IdleAbortMs = 1000; // "Unable to connect": nobody is there to press Abort
    runner.DataSet = &data;
    runner.MethPath = method;
    runner.DryRun = o.dryRun;
    // Keeps a reference to the options, which the command's callback owns for longer than this
    // run.
    runner.Confirm = [&o](const std::string& text) { return AskUser(text, o.yes); };
    runner.ShowError = [](const std::string& text) { std::cerr << text << "\n"; };
    FillWorkLists(o, data, runner);

    // A dry run sends nothing, so it is not asked. The question comes before the interrupt guard,
    // so Ctrl+C at the prompt still has its earlier effect.
    if (o.command == "cal-zero" && !o.dryRun &&
        !AskUser("Zero all responses in the current method?", o.yes)) {
        Fail("cal-zero: not confirmed");
    }
    // Taken right before the command, so that the comparison afterwards shows this run's changes.
    const TFileTimes before = DataSetFileTimes(data);
    bool ran = false;
    {
        // The inner scope ends the guard as soon as the command returns, giving Ctrl+C back before
        // the refresh and the reports.
        const InterruptGuard interrupts;
        try {
            // at() finds the name because the COMMAND option accepts only keys of this table.
            ran = Commands().at(o.command)(runner);
        } catch (const MacroInputError& e) {
            Fail(std::string(e.what()) + "; nothing was sent");
        }
    }
    if (!ran) {
        Fail(o.command + ": nothing to do (no data file, compound, valid level or method)");
    }
    // The macro is the whole result of a dry run, so it returns before the test that a command was
    // sent.
    if (o.dryRun) {
        for (const std::string& line : runner.Macro) {
            std::cout << line << "\n";
        }
        return;
    }
    if (!runner.CommandSent()) {
        Fail(runner.Message() + "; the command was not sent", kExitNotSent);
    }
    // The order matters: the refresh picks up what the command wrote, and the changes are printed
    // before ReportOutcome, whose Fail would otherwise hide the files changed by a command that
    // ran in part.
    data.Refresh();
    ReportChanges(before, data);
    ReportOutcome(o, runner);
}

} // namespace

void AddChemstationCommand(CLI::App& app) {
    // Shared with the callback, because the options are bound to its members and parsing happens
    // after this function has returned.
    auto o = std::make_shared<ChemstationOptions>();
    auto* cmd = app.add_subcommand(
        "chemstation", "Run a ChemStation Data Analysis command (over DDE) on a data set");
    std::vector<std::string> names;
    for (const auto& [name, command] : Commands()) {
        names.push_back(name);
    }
    cmd->add_option("COMMAND", o->command, "The command")->required()->check(CLI::IsMember(names));
    cmd->add_option("--data", o->data, "Batch file (.svb) or folder of data folders")->required();
    cmd->add_option("--method", o->method, "Method folder (.M)")->required();
    // The comma allows --files A.D,B.D as one argument.
    cmd->add_option("--files", o->files, "Data folder names (default: all of the data set)")
        ->delimiter(',');
    cmd->add_option("--compounds", o->compounds,
                    "1-based compound numbers (required by intquant-compounds)")
        ->delimiter(',');
    cmd->add_option("--service", o->service, "DDE service of Data Analysis")->capture_default_str();
    cmd->add_option("--timeout", o->timeoutSeconds,
                    "Seconds to wait for Data Analysis to acknowledge the command")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    cmd->add_flag("--dry-run", o->dryRun, "Print the macro and send nothing");
    cmd->add_flag("--yes", o->yes, "Answer the confirmations with OK");
    cmd->callback([o] { RunChemstation(*o); });
}

} // namespace sorvane::cli
