// SPDX-License-Identifier: MIT
// The texts a run's report is told with, and the progress position an aborted run is counted
// from.
#include "chemstation/RunReport.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Checks the functions that put a run's result into words, using plain values and no runner,
// partner or files. A report's outcome gives one line, two snapshots of file times give the list
// of changed files, and a progress text such as "3 of 19" is parsed into the position and count
// that the line for an aborted run can show.
TEST(RunReport, OutcomeLines) {
    // Done and Count of -1 mean that the position is not known: the aborted line then leaves out
    // "after 3 of 19 data files".
    const auto report = [](TRunOutcome outcome, std::string reason, int done, int count) {
        TRunReport r;
        r.Outcome = outcome;
        r.Status = "Quantitate by DataAnalysis";
        r.Reason = std::move(reason);
        r.Done = done;
        r.Count = count;
        return r;
    };
    struct Case {
        TRunReport r;
        const char* line;
    };
    const Case cases[] = {
        {report(TRunOutcome::Done, "", -1, -1), ""},
        {report(TRunOutcome::None, "", -1, -1), ""},
        {report(TRunOutcome::NotSent, "Unable to connect to DataAnalysis", -1, -1),
         "Quantitate by DataAnalysis: Unable to connect to DataAnalysis; the command was not "
         "sent"},
        {report(TRunOutcome::NotAcknowledged, "An error returned from DDE  ($04005)", -1, -1),
         "Quantitate by DataAnalysis: Data Analysis did not acknowledge the command (An error "
         "returned from DDE  ($04005)); it may have run in part"},
        {report(TRunOutcome::Aborted, "", 3, 19),
         "Quantitate by DataAnalysis: Aborted after 3 of 19 data files"},
        {report(TRunOutcome::Aborted, "", -1, -1), "Quantitate by DataAnalysis: Aborted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunOutcomeLine(c.r), c.line);
    }
}

TEST(RunReport, ChangedFilesAreListedInPathOrderOrNoneIsSaid) {
    // B.D stands before A.D here, yet the result is in path order. qdb.mth has time 5 in both
    // snapshots and is left out; C.D exists only in the later one and counts as changed.
    const TFileTimes before{{"/d/B.D/M.res", 10}, {"/d/A.D/M.res", 10}, {"/m/qdb.mth", 5}};
    const TFileTimes after{
        {"/d/B.D/M.res", 11}, {"/d/A.D/M.res", 12}, {"/m/qdb.mth", 5}, {"/d/C.D/M.res", 1}};
    TRunReport r;
    r.ChangedFiles = ChangedFiles(before, after);
    EXPECT_EQ(ChangedFileLines(r),
              (std::vector<std::string>{"changed: /d/A.D/M.res", "changed: /d/B.D/M.res",
                                        "changed: /d/C.D/M.res"}));
    // Comparing a snapshot with itself gives no changes, which is reported as one line of its own
    // rather than as an empty list.
    r.ChangedFiles = ChangedFiles(before, before);
    EXPECT_EQ(ChangedFileLines(r), std::vector<std::string>{"No file changed"});
}

TEST(RunReport, ProgressPosition) {
    struct Case {
        const char* text;
        bool ok;
        int position, count;
    };
    // The whole text must fit the pattern, and the position must lie from 1 to the count: "19 of
    // 19" passes, while "0 of 3", "4 of 3" and a trailing " x" fail.
    const Case cases[] = {
        {"3 of 19", true, 3, 19},
        {"19 of 19", true, 19, 19},
        {"Quantitate by DataAnalysis", false, 0, 0},
        {"3 of 19 x", false, 0, 0},
        {"0 of 3", false, 0, 0},
        {"4 of 3", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int p = 0;
        int n = 0;
        EXPECT_EQ(ParseProgressPosition(c.text, &p, &n), c.ok) << c.text;
        // The outputs are compared only after a success; what they hold after a failure is left
        // open.
        if (c.ok) {
            EXPECT_EQ(p, c.position) << c.text;
            EXPECT_EQ(n, c.count) << c.text;
        }
    }
}

} // namespace
} // namespace sorvane
