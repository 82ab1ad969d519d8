// SPDX-License-Identifier: MIT
#include "datafolder/Log.h"

#include <algorithm>
#include <cstdio>

namespace sorvane {

// Write builds a line from the clock and the current level, keeps it in a bounded queue and then
// hands it to the sinks. Keeping comes first, so a sink that throws does not lose the line. An
// empty clock is replaced here, so Write can call clock_ unchecked.
TLog::TLog(Clock clock, std::size_t keepLines)
    : clock_(clock ? std::move(clock) : Clock(&platform::NowLocal)), keepLines_(keepLines) {}

std::string TLog::FormatLine(TDateTime localTime, std::int32_t level, std::string_view text) {
    const DateTimeParts p = platform::DecodeDateTime(localTime);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d\t", p.hour, p.minute, p.second,
                  p.millisecond);
    std::string line(stamp);
    // A negative level cast to size_t would ask for an enormous run of spaces.
    line.append(static_cast<std::size_t>(std::max<std::int32_t>(level, 0)), ' ');
    line.append(text);
    return line;
}

void TLog::Write(std::string_view text) {
    const std::string line = FormatLine(clock_(), level_, text);
    if (keepLines_ > 0) {
        // The oldest line goes before the new one is added, so kept_ never exceeds keepLines_.
        if (kept_.size() >= keepLines_) {
            kept_.pop_front();
        }
        kept_.push_back(line);
    }
    // A copy, so that a sink may attach or detach sinks while it is called.
    const auto sinks = sinks_;
    for (const auto& [id, sink] : sinks) {
        sink(line);
    }
}

int TLog::AddSink(Sink sink) {
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void TLog::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

TLog& ProgramLog() {
    static TLog log;
    return log;
}

} // namespace sorvane
