// SPDX-License-Identifier: MIT
// Writes of the analyst's values that do not happen are told, never swallowed: a read-only file,
// a value the INI writer refuses, and a value another program changed since the file was read
// (no lost update).  Each is logged, reported to the write-problem listeners with the file's name
// and leaves the file as it was.
#include "datafolder/WriteProblems.h"
#include "datafolder/XFIni.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace sorvane {
namespace {

using test::ReadText;
using test::ScratchDir;
using test::ShiftMTime;
using test::WriteText;

const char* const kPrePost = "[Sequence]\r\nRunType=Sample\r\nLevelId=5\r\n"
                             "[Review]\r\nComment=first look\r\n";

struct Listening {
    std::vector<TWriteProblem> problems;
    int id;
    Listening()
        : id(WriteProblems().AddListener(
              [this](const TWriteProblem& p) { problems.push_back(p); })) {}
    ~Listening() { WriteProblems().RemoveListener(id); }
};

struct Case {
    const char* name;
    // Done to the file after it was read and before the write (may be empty).
    std::function<void(const std::string& path)> meanwhile;
    const char* value;
    bool written;
    std::optional<TWriteProblem::Kind> problem;
    // The comment the file holds and the object shows afterwards.
    const char* comment;
    // Text the problem (and the log line) must hold besides the file's name.
    const char* reason;
};

TEST(XFIniWrite, FailuresRefusalsAndChangesOnDiskAreReportedAndChangeNothing) {
    const auto rewrite = [](const char* text) {
        return [text](const std::string& path) {
            WriteText(path, text);
            ShiftMTime(path, 5); // the other program's write has a time of its own
        };
    };
    const std::vector<Case> cases = {
        {"a plain write", nullptr, "checked", true, std::nullopt, "checked", ""},
        {"a line break is refused", nullptr, "ok\r\n[Sequence]\r\nRunType=Blank", false,
         TWriteProblem::Kind::Refused, "first look", "line break"},
        {"another program changed the comment", rewrite("[Review]\r\nComment=theirs\r\n"), "mine",
         false, TWriteProblem::Kind::Changed, "theirs",
         "was changed by another program; the grid now shows the file"},
        {"another program changed another key",
         rewrite("[Sequence]\r\nRunType=Blank\r\n"
                 "[Review]\r\nComment=first look\r\n"),
         "mine", true, std::nullopt, "mine", ""},
#ifndef _WIN32
        {"a read-only file",
         [](const std::string& path) {
             std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::remove);
         },
         "mine", false, TWriteProblem::Kind::Failed, "first look", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        const std::string path = dir / "PRE_POST.INI";
        WriteText(path, kPrePost);
        std::vector<std::string> logged;
        TLog log;
        log.AddSink([&](const std::string& line) { logged.push_back(line); });
        TXFPrepost file(path, log);
        ASSERT_TRUE(file.Refresh(true));
        if (c.meanwhile) {
            c.meanwhile(path);
        }
        const std::string before = ReadText(path);
        Listening listening;
        EXPECT_EQ(file.WriteComment(c.value), c.written);
        EXPECT_EQ(file.Comment(), c.comment);
        if (!c.problem) {
            EXPECT_TRUE(listening.problems.empty());
            EXPECT_NE(ReadText(path).find(std::string("Comment=") + c.comment), std::string::npos);
            continue;
        }
        EXPECT_EQ(ReadText(path), before);
        ASSERT_EQ(listening.problems.size(), 1u);
        const TWriteProblem& p = listening.problems[0];
        EXPECT_EQ(p.What, *c.problem);
        EXPECT_EQ(p.FileName, path);
        EXPECT_NE(p.Text.find(path), std::string::npos) << p.Text;
        EXPECT_NE(p.Text.find(c.reason), std::string::npos) << p.Text;
        const bool inLog = std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(p.Text) != std::string::npos;
        });
        EXPECT_TRUE(inLog) << p.Text;
    }
}

} // namespace
} // namespace sorvane
