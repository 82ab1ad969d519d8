// SPDX-License-Identifier: MIT
#pragma once
// The program-wide log in which loads and failures are reported.  Each line is the local time
// "hh:nn:ss.zzz", a tab, `Level` spaces and the text.  The GUI's log page and the CLI attach
// sinks; the log also keeps its most recent lines so that a sink attached late (the main window
// is created after the first loads) can show what came before.
#include "platform/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class TLog {
  public:
    using Sink = std::function<void(const std::string& line)>;
    // Returns the local wall-clock time; tests hand in a fixed clock.
    using Clock = std::function<TDateTime()>;

    explicit TLog(Clock clock = nullptr, std::size_t keepLines = 10000);

    // Formats one line and hands it to every sink, in the order they were attached.
    void Write(std::string_view text);
    void IncLevel() { ++level_; }
    void DecLevel() { --level_; }
    void ResetLevel() { level_ = 0; }
    std::int32_t Level() const { return level_; }

    // Attaches a sink; the returned id detaches it again.  A sink must not write to this log.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    // The last lines written (at most `keepLines` of the constructor), oldest first.
    std::vector<std::string> Lines() const { return {kept_.begin(), kept_.end()}; }
    void ClearLines() { kept_.clear(); }

    // "hh:nn:ss.zzz" TAB, max(level, 0) spaces, text.
    static std::string FormatLine(TDateTime localTime, std::int32_t level, std::string_view text);

  private:
    Clock clock_;
    std::size_t keepLines_;
    std::int32_t level_ = 0;
    int nextSinkId_ = 1;
    std::vector<std::pair<int, Sink>> sinks_;
    std::deque<std::string> kept_;
};

// The one log of the process (created on first use, lives until exit).  Code that can be handed
// a log takes a TLog& and defaults to this one.
TLog& ProgramLog();

// Raises the level on construction and lowers it again on destruction, also when an exception
// passes through.
class TLogIndent {
  public:
    explicit TLogIndent(TLog& log) : log_(log) { log_.IncLevel(); }
    ~TLogIndent() { log_.DecLevel(); }
    TLogIndent(const TLogIndent&) = delete;
    TLogIndent& operator=(const TLogIndent&) = delete;

  private:
    TLog& log_;
};

} // namespace sorvane
