// SPDX-License-Identifier: MIT
// Malformed macro files sent to the stand-in Data Analysis executable: each is answered with an
// error line in its log and an acknowledgement, and no file is left half written.
#include "chemstation/DdeClientConv.h"
#include "chemstation/MacroScripts.h"
#include "cli/StandinDemoFixture.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sorvane::test {
namespace {

using StandinMalformedMacroTest = StandinDemoTest;

constexpr const char* kA = "008_MW-01.D";
constexpr const char* kB = "010_MW-03.D";

std::string Text(const TMacroLines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// `text` up to the end of the `occurrence`-th (1-based) line that contains `part`, or, with
// `inLine` > 0, up to `inLine` bytes after the start of `part` within that line.
std::string CutAfter(const std::string& text, const std::string& part, int occurrence,
                     std::size_t inLine = 0) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) {
        at = text.find(part, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) {
            ADD_FAILURE() << part << " occurs fewer than " << occurrence << " times";
            return text;
        }
    }
    return inLine > 0 ? text.substr(0, at + inLine) : text.substr(0, text.find('\n', at) + 1);
}

// Sends MACRO "<file>",GO as the runner does, on a conversation of its own; true when the
// stand-in acknowledged it.
bool SendMacroFile(const std::string& service, const std::string& file) {
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.StartProgram = [](std::string_view) { return false; };
    conv.ConnectMode = TDataMode::ddeManual;
    conv.ExecTimeOut = 60000;
    conv.SetLink(service, "CPWAIT");
    if (!conv.OpenLink()) {
        ADD_FAILURE() << "no conversation with " << service;
        return false;
    }
    return conv.MyExecuteMacro("MACRO \"" + platform::Utf8ToAnsi(file) + "\",GO", true);
}

TEST_F(StandinMalformedMacroTest, EachIsLoggedAcknowledgedAndLeavesNoPartialFile) {
    const std::string a = Folder(kA);
    const std::string b = Folder(kB);
    const std::string quantBoth =
        Text(QuantitateMacro(method_, {{a, {}, "", false}, {b, {}, "", false}}, true));
    const std::string quantA = Text(QuantitateMacro(method_, {{a, {}, "", false}}, true));
    const std::string zero = Text(CalibrateZeroMacro(method_));
    const std::string qdelB = Text(QDelMacro(method_, {{b, {5}, "", false}}));
    const std::string opening = "  opencontainer \"";

    struct Case {
        const char* name;
        std::string text;
        std::string logged;            // how the log line that reports it starts
        std::set<std::string> changed; // results files rewritten whole (folder names)
        const char* damaged = nullptr; // a folder whose results file is cut short first
    };
    const std::string afterName = CutAfter(quantA, "Name SVTemp", 1);
    const Case cases[] = {
        {"truncated inside an If block",
         CutAfter(quantBoth, "\"opencontainer\")<>1 Then", 2),
         "ERROR macro SVTemp: If without EndIf",
         {}},
        {"truncated inside a While block",
         CutAfter(zero, "CResp[il]=-1", 1),
         "ERROR macro SVTemp: While without EndWhile",
         {}},
        // The first data file is done before the run stops at the broken line.
        {"truncated in the middle of a path",
         CutAfter(quantBoth, opening, 2, opening.size() + 6),
         "ERROR unterminated text",
         {kA}},
        {"unknown commands are skipped, the rest runs",
         afterName + " frobnicate 1,\"x\"\r\n Widget\r\n" + quantA.substr(afterName.size()),
         "UNKNOWN frobnicate skipped",
         {kA}},
        {"EndIf without If",
         "Name SVTemp\r\n QT_ 1,0\r\nEndIf\r\nReturn\r\n",
         "ERROR macro SVTemp, line 2: EndIf without If",
         {}},
        {"Else without If",
         "Name SVTemp\r\nElse\r\n QT_ 1,0\r\n",
         "ERROR macro SVTemp, line 1: Else without If",
         {}},
        {"EndWhile without While",
         "Name SVTemp\r\n QT_ 1,0\r\nEndWhile\r\n",
         "ERROR macro SVTemp, line 2: EndWhile without While",
         {}},
        {"a While that never ends",
         "Name SVTemp\r\nWhile 1\r\nEndWhile\r\n",
         "ERROR macro SVTemp ran more than",
         {}},
        {"an empty file", "", "ERROR the file defines no macro", {}},
        {"control bytes",
         std::string("Name SVTemp\r\n\x01\x00(\xff\xfe\r\nx=\"\r\n", 25),
         "ERROR macro SVTemp: cannot read the line",
         {}},
        {"QDel into a damaged results file", qdelB, "ERROR updaterslt", {}, kB},
    };
    const FileSnapshot pristine = Snapshot(root_);
    for (const Case& c : cases) {
        Restore(root_, pristine);
        if (c.damaged != nullptr) {
            std::vector<std::uint8_t> bytes = ReadBytes(Results(c.damaged));
            bytes.resize(bytes.size() / 2);
            WriteBytes(Results(c.damaged), bytes);
        }
        const FileSnapshot before = Snapshot(root_);
        const std::size_t logged = StandinLog().size();
        const std::string file = env_.Tmp() + "/~SV2.MAC";
        WriteBytes(file, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));

        EXPECT_TRUE(SendMacroFile(service_, file)) << c.name << ": not acknowledged";
        const std::vector<std::string> log = StandinLog();
        bool found = false;
        for (std::size_t i = logged; i < log.size(); ++i) {
            found = found || (log[i].rfind(c.logged, 0) == 0);
        }
        EXPECT_TRUE(found) << c.name << ": no log line starting " << c.logged;
        std::set<std::string> expected;
        for (const std::string& name : c.changed) {
            expected.insert(Results(name));
            EXPECT_NO_THROW(LoadResults(Results(name))) << c.name;
        }
        EXPECT_EQ(ChangedFiles(before, Snapshot(root_)), expected) << c.name;
        // The TMP folder holds the set, the macro file and the stand-in's log.
        EXPECT_EQ(TemporaryWriteFiles(env_.Tmp()), std::vector<std::string>{}) << c.name;
    }

    // Afterwards the stand-in still does its work.
    const CliRun run = Chemstation(std::string("qdel --compounds 5 --files ") + kA);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LoadResults(Results(kA))->mainResults[4]->rslt.primaryHit.qdel, 1);
}

} // namespace
} // namespace sorvane::test
