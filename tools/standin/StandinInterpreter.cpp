// SPDX-License-Identifier: MIT
#include "standin/StandinInterpreter.h"

#include "chemstation/ProgressFile.h"
#include "platform/DdeTransport.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/WindowLookup.h"

#include <thread>

namespace sorvane::standin {

namespace {

// Plays the receiving end of a macro command: takes the file name out of the command, reads and
// parses the file, and calls its entry macro. The engine hands host commands back through a
// callback, which deals with the progress macro itself and passes the others to the effects
// object. A pointer to the current run, set just around the call, lets the callback fill in that
// run's progress and abort state. Log lines collect in memory and reach the log file when flushed.
// The serving loop at the end feeds in requests and acknowledges them.
constexpr std::uint64_t kMaxMacroBytes = 1 << 20;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line end adds no empty line, but empty lines in between are kept: "a", an empty line
    // and "b" give three entries.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
    line = platform::Trim(line);
    // The word has to be followed by a space or the end of the line: "svp 1" matches, "SVPX" does
    // not.
    return line.size() >= word.size() &&
           platform::EqualsIgnoreCase(line.substr(0, word.size()), word) &&
           (line.size() == word.size() || line[word.size()] == ' ');
}

} // namespace

// The callbacks capture this, so the object has to stay at its address for as long as the engine
// and the effects use them.
StandinInterpreter::StandinInterpreter(StandinOptions options)
    : options_(std::move(options)), effects_([this](const std::string& l) { AddLog(l); }),
      engine_(MacroHost{[this](const std::string& name, const std::vector<std::string>& args,
                               const std::function<MacroValue(const std::string&)>& eval) {
                            // Outside a run a command is reported as done without doing anything.
                            return current_ == nullptr ||
                                   HostCommand(name, args, eval, *current_, hasProgress_);
                        },
                        [](const std::string& name) { return DataAnalysisEffects::Knows(name); }}) {
    if (options_.tempFolder.empty()) {
        options_.tempFolder = platform::TempFolder();
    }
    std::string temp = options_.tempFolder;
    // The variable ends in a separator, so a macro can append a file name to it directly.
    if (!temp.empty() && temp.back() != platform::PathSeparator()) {
        temp += platform::PathSeparator();
    }
    engine_.Set("_TempPath$", MacroValue::Text(temp));
    engine_.SetMaxSteps(options_.maxMacroSteps);
    engine_.SetMaxHeldText(options_.maxMacroHeldText);
}

void StandinInterpreter::AddLog(const std::string& line) {
    log_.push_back(line);
}

// Written at command ends rather than per line: a synchronous whole-file write per line made a
// command's log cost grow with the square of its length.
void StandinInterpreter::FlushLog() const {
    if (options_.logFile.empty()) {
        return;
    }
    std::string text;
    for (const std::string& l : log_) {
        text += l + "\n";
    }
    try {
        // Replaces the whole file with all lines so far, so lines already written appear again,
        // not twice.
        platform::WriteFileAtomically(options_.logFile, text);
    } catch (const std::exception&) {
        // the log is a convenience of the stand-in
    }
}

std::string StandinInterpreter::ParseMacroCommand(std::string_view command) {
    command = platform::Trim(command);
    constexpr std::string_view head = "MACRO \"";
    constexpr std::string_view tail = "\",GO";
    // The fixed parts take 7 and 4 characters. A command of 11 would have no file name, so the
    // shortest one accepted has 12.
    if (command.size() <= head.size() + tail.size() ||
        !platform::EqualsIgnoreCase(command.substr(0, head.size()), head) ||
        !platform::EqualsIgnoreCase(command.substr(command.size() - tail.size()), tail)) {
        return {};
    }
    const std::string_view file =
        command.substr(head.size(), command.size() - head.size() - tail.size());
    // A quote inside the name means the command is not of this form; as with the other mismatches,
    // the result is empty.
    return file.find('"') == std::string_view::npos ? std::string(file) : std::string();
}

// Changes the separators and nothing else; a drive letter or a relative path stays as written.
std::string StandinInterpreter::LocalPath(std::string_view path) {
    std::string p(path);
    for (char& c : p) {
        if (c == '\\' || c == '/') {
            c = platform::PathSeparator();
        }
    }
    return p;
}

// Refuses a malformed command or an unreadable file by returning before processed is set, which
// ServeDataAnalysis turns into a NACK.
StandinRun StandinInterpreter::RunCommand(std::string_view command) {
    StandinRun run;
    AddLog("COMMAND " + platform::AnsiToUtf8(command));
    const std::string file = ParseMacroCommand(command);
    if (file.empty()) {
        run.error = "not a MACRO \"<file>\",GO command";
        AddLog("REFUSED " + run.error);
        return run;
    }
    std::string text;
    try {
        // The name arrives in the ANSI code page and is converted before use. The size limit, 1
        // MiB, keeps a wrong file from being taken in whole.
        text =
            platform::ReadWholeFileAsString(LocalPath(platform::AnsiToUtf8(file)), kMaxMacroBytes);
    } catch (const std::exception& e) {
        run.error = e.what();
        AddLog("REFUSED " + run.error);
        return run;
    }
    RunText(text, run);
    return run;
}

StandinRun StandinInterpreter::RunMacroText(std::string_view text) {
    StandinRun run;
    RunText(text, run);
    return run;
}

void StandinInterpreter::RunText(std::string_view text, StandinRun& run) {
    // Set before the macro runs: a macro that fails still counts as a processed command, and its
    // fault is found in macroError.
    run.processed = true;
    const std::vector<std::string> lines = SplitLines(platform::AnsiToUtf8(text));
    for (const std::string& line : lines) {
        AddLog("LINE " + line);
    }
    RunLines(lines, run);
}

void StandinInterpreter::RunLines(const std::vector<std::string>& lines, StandinRun& run) {
    hasProgress_ = false;
    for (const std::string& line : lines) {
        // Looks for a line that calls SVP. If there is one, Progress does the waiting and opening
        // a data file does not wait as well.
        hasProgress_ = hasProgress_ || StartsWithWord(line, "SVP");
    }
    std::vector<MacroDefinition> macros = MacroEngine::ParseFile(lines);
    // The last macro of the file is the entry unless one named SVTemp exists, which wins wherever
    // it stands. The name is copied before the loop moves the definitions away.
    std::string entry = macros.empty() ? std::string() : macros.back().name;
    std::vector<MacroDefinition> defined;
    for (MacroDefinition& m : macros) {
        if (platform::EqualsIgnoreCase(m.name, "SVTemp")) {
            entry = m.name;
        }
        // The progress macro is the stand-in's own: it writes the progress file itself.
        if (!platform::EqualsIgnoreCase(m.name, "SVP")) {
            defined.push_back(std::move(m));
        }
    }
    current_ = &run;
    // Whether a callback is installed is checked anew for each run, so it can be set or removed
    // between runs.
    effects_.SetDataFilesHandledByCaller(static_cast<bool>(OnDataFile));
    try {
        if (entry.empty()) {
            throw MacroError("the file defines no macro");
        }
        engine_.Define(defined);
        engine_.Call(entry, {});
    } catch (const MacroError& e) {
        run.macroError = e.what();
        AddLog("ERROR " + run.macroError);
    }
    current_ = nullptr;
}

// The result tells the engine whether to go on; false comes from Progress alone, when the abort
// flag is set.
bool StandinInterpreter::HostCommand(const std::string& name, const std::vector<std::string>& args,
                                     const std::function<MacroValue(const std::string&)>& eval,
                                     StandinRun& run, bool hasProgress) {
    if (platform::EqualsIgnoreCase(name, "SVP")) {
        return Progress(args.empty() ? std::string() : eval(args[0]).AsText(), run);
    }
    if (platform::EqualsIgnoreCase(name, "opencontainer") ||
        platform::EqualsIgnoreCase(name, "LDNEWFILE")) {
        if (!hasProgress) {
            Delay();
        }
        // Called before the effect, so the caller can act on the data file before the open command
        // is carried out.
        if (OnDataFile) {
            OnDataFile(args.empty() ? std::string() : eval(args[0]).AsText());
        }
    }
    AddLog("RUN " + name);
    effects_.Run(name, args, eval, engine_);
    return true;
}

// The effect of the progress sub-macro SVP: false when the abort flag stops the run.
bool StandinInterpreter::Progress(const std::string& text, StandinRun& run) {
    const std::string file = options_.tempFolder + platform::PathSeparator() + kProgressFileName;
    try {
        // A progress file that cannot be written is logged and the run continues.
        WriteProgressText(file, text);
    } catch (const std::exception& e) {
        AddLog("ERROR " + std::string(e.what()));
    }
    run.progress.push_back(text);
    AddLog("PROGRESS " + text);
    // Brings the log file up to date before the abort check and the wait, so it can be followed
    // while a long macro runs.
    FlushLog();
    // Read from the same file after the text was written, so an abort takes effect at a progress
    // step and not in the middle of a command.
    if (ReadProgressAbort(file) == 1) {
        run.aborted = true;
        AddLog("ABORT");
        return false;
    }
    Delay();
    return true;
}

void StandinInterpreter::Delay() const {
    if (options_.delayPerDataFileMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayPerDataFileMs));
    }
}

void ServeDataAnalysis(const std::string& service, const std::string& title,
                       StandinInterpreter& interpreter, bool neverAcknowledge,
                       const std::atomic<bool>& stop, std::atomic<bool>* ready) {
    // The service is registered before the window is announced and ready is set, so a client that
    // waits for either finds a server to connect to.
    auto server = platform::DdeServer::Register(service, {"CPWAIT"});
    platform::AnnouncedWindow window(title);
    if (ready != nullptr) {
        *ready = true;
    }
    while (!stop) {
        // The wait is limited so that the loop looks at stop again even when no request comes.
        auto request = server->WaitExecute(100);
        if (!request) {
            continue;
        }
        if (!request->zeroTerminated || request->format != platform::kCfText) {
            // The fault is noted in the log, but the command still runs.
            interpreter.AddLog("PROTOCOL the command is not zero-terminated CF_TEXT");
        }
        // Runs on this thread: the next request, and a change of stop, have to wait until the
        // macro has ended.
        const StandinRun run = interpreter.RunCommand(request->data);
        // The command has had its full effect by now; just the answer is held back, so the client
        // sees a server that does not reply.
        if (neverAcknowledge) {
            interpreter.AddLog("NOACK");
            interpreter.FlushLog();
            continue;
        }
        interpreter.AddLog(run.processed ? "ACK" : "NACK");
        // Flushed before the acknowledgement, so a client that has its answer finds the complete
        // log of the command in the file.
        interpreter.FlushLog();
        server->Acknowledge(*request, run.processed);
    }
}

} // namespace sorvane::standin
