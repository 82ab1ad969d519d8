// SPDX-License-Identifier: MIT
#include "datafolder/Log.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// The level sets the number of blanks between the tab and the text: level 2 gives two. A negative
// level counts as 0, and an empty text still leaves the time and the tab.
TEST(Log, LineHoldsTimeTabIndentAndText) {
    const TDateTime t = *platform::TryEncodeDateTime({2024, 3, 1, 14, 5, 9, 123});
    struct Case {
        int level;
        const char* expected;
    };
    const Case cases[] = {
        {0, "14:05:09.123\tLoad x"}, {2, "14:05:09.123\t  Load x"}, {-1, "14:05:09.123\tLoad x"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TLog::FormatLine(t, c.level, "Load x"), c.expected) << c.level;
    }
    EXPECT_EQ(TLog::FormatLine(*platform::TryEncodeDateTime({2024, 3, 1, 9, 0, 0, 7}), 0, ""),
              "09:00:00.007\t");
}

TEST(Log, SinksReceiveLinesAtTheCurrentLevel) {
    // The 2 is how many lines the log keeps for Lines(): after three writes "one" has dropped out.
    // Sinks are not bound by it, as each line is handed to them when it is written.
    TLog log([] { return *platform::TryEncodeDateTime({2024, 3, 1, 14, 5, 9, 123}); }, 2);
    std::vector<std::string> a;
    std::vector<std::string> b;
    const int ida = log.AddSink([&](const std::string& l) { a.push_back(l); });
    log.AddSink([&](const std::string& l) { b.push_back(l); });
    log.Write("one");
    log.IncLevel();
    log.IncLevel();
    log.Write("two");
    // The id picks the sink to detach, so a misses "three" while b still receives it.
    log.RemoveSink(ida);
    log.DecLevel();
    log.Write("three");
    log.ResetLevel();
    EXPECT_EQ(log.Level(), 0);
    EXPECT_EQ(a, (std::vector<std::string>{"14:05:09.123\tone", "14:05:09.123\t  two"}));
    EXPECT_EQ(b.back(), "14:05:09.123\t three");
    // Only the most recent lines are kept for a sink attached later.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"14:05:09.123\t  two", "14:05:09.123\t three"}));
}

TEST(Log, IndentIsUndoneWhenAnExceptionPasses) {
    TLog log([] { return 1.0; });
    try {
        // The destructor of indent lowers the level while the stack unwinds, so it is 0 again once
        // the handler has run.
        const TLogIndent indent(log);
        EXPECT_EQ(log.Level(), 1);
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(log.Level(), 0);
}

} // namespace
} // namespace sorvane
