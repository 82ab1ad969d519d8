// SPDX-License-Identifier: MIT
#pragma once
// The macro interpreter of the stand-in Data Analysis.  It accepts the execute command
// MACRO "<file>",GO, reads that macro file (ANSI, CR LF), runs the macro named SVTemp (or, when
// there is none, the last one the file defines) with the macro language of StandinMacro.h, and
// gives each command its effect on the files (StandinEffects.h).  The progress sub-macro call
// `SVP "<text>"` writes "Text" in "~SVP.INI" of the TMP folder and stops the run when "Abort" is
// 1 there; every line that starts work on a data file waits a configurable delay.  Every command
// and macro line is logged.  A backslash in a path counts as a separator.  Bounded: a macro file
// over 1 MiB is refused; a macro whose If/While blocks do not pair up is not run ("ERROR …" in
// the log) but the command still counts as processed, as Data Analysis acknowledges it.
#include "standin/StandinEffects.h"
#include "standin/StandinMacro.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::standin {

struct StandinOptions {
    // Wait per data file, in milliseconds.
    int delayPerDataFileMs = 0;
    // The folder of "~SVP.INI"; empty: platform::TempFolder().
    std::string tempFolder;
    // Log file, rewritten whole (atomically) at the end of every command, before its
    // acknowledgement, and at every progress line; empty: no log file.
    std::string logFile;
    // Executed macro lines after which a run stops with an error.
    long maxMacroSteps = MacroEngine::kMaxSteps;
    // Bytes the macro variables' names and texts may hold together.
    std::size_t maxMacroHeldText = MacroEngine::kMaxHeldText;
};

struct StandinRun {
    bool processed = false; // the command was a MACRO "<file>",GO whose file could be read
    bool aborted = false;   // stopped at an Abort flag of 1
    std::vector<std::string> progress; // the progress texts written, in order
    std::string error;                 // why the command was not processed
    std::string macroError;            // a fault of the macro text (the run stopped there)
};

class StandinInterpreter {
  public:
    explicit StandinInterpreter(StandinOptions options);

    // Runs one execute command (ANSI bytes without the terminating zero).
    StandinRun RunCommand(std::string_view command);
    // Runs the text of a macro file (ANSI) as RunCommand runs the file it has read; the result
    // is always processed.
    StandinRun RunMacroText(std::string_view text);

    // Called for every line that starts work on a data file (opencontainer, LDNEWFILE), with
    // the path as written.  Tests may set it to play Data Analysis's part on the data files
    // themselves: while it is set, QT_ and UpdateCalib change no file.
    std::function<void(const std::string& dataFilePath)> OnDataFile;
    // Every log line so far ("COMMAND ...", "LINE ...", "PROGRESS ...", "ABORT", "ACK", ...).
    const std::vector<std::string>& Log() const { return log_; }
    void AddLog(const std::string& line);
    // Writes the log file (when one is set) with every line so far.
    void FlushLog() const;

    // The file name of MACRO "<file>",GO, or empty when the command is not of that form.
    static std::string ParseMacroCommand(std::string_view command);
    // `path` with every backslash turned into this system's separator.
    static std::string LocalPath(std::string_view path);

  private:
    void RunText(std::string_view text, StandinRun& run);
    void RunLines(const std::vector<std::string>& lines, StandinRun& run);
    bool HostCommand(const std::string& name, const std::vector<std::string>& args,
                     const std::function<MacroValue(const std::string&)>& eval, StandinRun& run,
                     bool hasProgress);
    bool Progress(const std::string& text, StandinRun& run);
    void Delay() const;

    StandinOptions options_;
    std::vector<std::string> log_;
    DataAnalysisEffects effects_;
    MacroEngine engine_;
    StandinRun* current_ = nullptr;
    bool hasProgress_ = false;
};

// Serves `service` (topic "CPWAIT") and announces a window titled `title` until `stop` is set:
// every execute is run by `interpreter` and acknowledged at its end (processed or not), unless
// `neverAcknowledge`.  `ready` (when given) is set once the service is registered.  Throws
// platform::DdeError when the service cannot be registered.
void ServeDataAnalysis(const std::string& service, const std::string& title,
                       StandinInterpreter& interpreter, bool neverAcknowledge,
                       const std::atomic<bool>& stop, std::atomic<bool>* ready = nullptr);

} // namespace sorvane::standin
