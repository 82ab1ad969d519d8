// SPDX-License-Identifier: MIT
// sorvane-cli chemstation: runs one ChemStation Data Analysis command on data files of a data
// set, as the main window's commands do: fills the runner's work lists, runs the command with its
// progress on stderr (Ctrl+C presses Abort), then reports the files Data Analysis changed.
#include "Commands.h"
#include "DataSetArgs.h"

#include "chemstation/ConsoleProcessHost.h"
#include "chemstation/DdeClientConv.h"
#include "chemstation/ProcessRunner.h"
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
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace sorvane::cli {

namespace {

struct ChemstationOptions {
    std::string command;
    std::string data;
    std::string method;
    std::vector<std::string> files;
    std::vector<int> compounds;
    std::string service = "MSDA";
    bool dryRun = false;
    bool yes = false;
};

using TCommand = std::function<bool(TProcessRunner&)>;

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

std::atomic<bool> gAbortRequest{false};

extern "C" void OnInterrupt(int) {
    gAbortRequest = true;
}

[[noreturn]] void Fail(const std::string& message, int code = kExitUsage) {
    std::cerr << "chemstation: " << message << "\n";
    throw CLI::RuntimeError(code);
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
    if (!std::getline(std::cin, answer)) {
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" || answer == "OK";
}

void FillWorkLists(const ChemstationOptions& o, TData& data, TProcessRunner& runner) {
    runner.Clear();
    if (o.files.empty()) {
        for (TDataFile* df : data) {
            runner.DataFileList.Add(df);
        }
    }
    for (const std::string& name : o.files) {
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
        if (c < 1 || c > count) {
            Fail("compound " + std::to_string(c) + " is not in the method (it has " +
                 std::to_string(count) + " compounds)");
        }
        runner.CompoundList.push_back(c);
    }
}

// The last-write times of the files Data Analysis may change: the method's database and every
// results file of the set.
std::map<std::string, platform::FileTime> FileTimes(const TData& data) {
    std::map<std::string, platform::FileTime> times;
    const auto add = [&](const std::string& path) {
        times[path] = platform::LastWriteTime(path).value_or(0); // 0: missing
    };
    add(data.QuantDb->FileName());
    for (const TDataFile* df : data) {
        add(df->QuantRes->FileName());
    }
    return times;
}

void ReportChanges(const std::map<std::string, platform::FileTime>& before, const TData& data) {
    int changed = 0;
    for (const auto& [path, time] : FileTimes(data)) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != time) {
            std::cout << "changed: " << path << "\n";
            ++changed;
        }
    }
    if (changed == 0) {
        std::cout << "No file changed\n";
    }
}

void RunChemstation(const ChemstationOptions& o) {
    const TDataSetArgs args = ResolveDataSetArgs("chemstation", o.data, o.method, kExitUsage);
    const std::string& method = args.method;
    const std::string& batchPath = args.dataSet;
    TLog log;
    TDataCache cache(log);
    TData data(batchPath, method, cache);
    data.Refresh();
    // From here on the log shows what the command's follow-up reads again.
    log.AddSink([](const std::string& line) { std::cerr << line << "\n"; });

    TConsoleProcessHost host;
    TDdeMgr mgr("sorvane");
    TProcessRunner runner(mgr, host, o.service);
    host.Bind(runner);
    host.OnMessage = [](const std::string& text) { std::cerr << text << "\n"; };
    host.AbortRequest = &gAbortRequest;
    host.IdleAbortMs = 1000; // "Unable to connect": nobody is there to press Abort
    runner.DataSet = &data;
    runner.MethPath = method;
    runner.DryRun = o.dryRun;
    runner.Confirm = [&o](const std::string& text) { return AskUser(text, o.yes); };
    runner.ShowError = [](const std::string& text) { std::cerr << text << "\n"; };
    FillWorkLists(o, data, runner);

    if (o.command == "cal-zero" && !o.dryRun &&
        !AskUser("Zero all responses in the current method?", o.yes)) {
        Fail("cal-zero: not confirmed");
    }
    const auto before = FileTimes(data);
    const auto previous = std::signal(SIGINT, OnInterrupt);
    bool ran = false;
    try {
        ran = Commands().at(o.command)(runner);
    } catch (const MacroInputError& e) {
        std::signal(SIGINT, previous);
        Fail(std::string(e.what()) + "; nothing was sent");
    }
    std::signal(SIGINT, previous);
    if (!ran) {
        Fail(o.command + ": nothing to do (no data file, compound, valid level or method)");
    }
    if (o.dryRun) {
        for (const std::string& line : runner.Macro) {
            std::cout << line << "\n";
        }
        return;
    }
    if (!runner.CommandSent()) {
        Fail(runner.Message() + "; the command was not sent", kExitNotSent);
    }
    data.Refresh();
    ReportChanges(before, data);
}

} // namespace

void AddChemstationCommand(CLI::App& app) {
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
    cmd->add_option("--files", o->files, "Data folder names (default: all of the data set)")
        ->delimiter(',');
    cmd->add_option("--compounds", o->compounds, "1-based compound numbers")->delimiter(',');
    cmd->add_option("--service", o->service, "DDE service of Data Analysis")->capture_default_str();
    cmd->add_flag("--dry-run", o->dryRun, "Print the macro and send nothing");
    cmd->add_flag("--yes", o->yes, "Answer the confirmations with OK");
    cmd->callback([o] { RunChemstation(*o); });
}

} // namespace sorvane::cli
