// SPDX-License-Identifier: MIT
// The stand-in's macro language: blocks, loops, calls, functions, and the faults it must survive.
#include "standin/StandinMacro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane::standin {
namespace {

// Runs the macros of `text` (lines split at '\n') from the last one; the host records the
// commands it sees with their evaluated first argument.
struct Ran {
    std::vector<std::string> commands;
    std::string error;
};

Ran RunMacro(const std::string& text, long maxSteps = MacroEngine::kMaxSteps) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    Ran ran;
    MacroHost host;
    host.command = [&](const std::string& name, const std::vector<std::string>& args,
                       const std::function<MacroValue(const std::string&)>& eval) {
        ran.commands.push_back(name + (args.empty() ? "" : " " + eval(args[0]).AsText()));
        return name != "stop";
    };
    host.knows = [](const std::string& name) { return name == "opencontainer"; };
    MacroEngine engine(host);
    engine.SetMaxSteps(maxSteps);
    try {
        const auto macros = MacroEngine::ParseFile(lines);
        engine.Define(macros);
        engine.Call(macros.back().name, {});
    } catch (const MacroError& e) {
        ran.error = e.what();
    }
    return ran;
}

TEST(StandinMacroTest, ControlFlowCallsAndFunctions) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"if-else",
         "Name M\nx=2\nIf x=1 Then\n say 1\nElse\n say 2\nEndIf\nsay 3",
         {"say 2", "say 3"}},
        {"nested if skips inner else",
         "Name M\nIf 0 Then\n If 1 Then\n a\n Else\n b\n EndIf\n"
         "Else\n c\nEndIf",
         {"c"}},
        {"while counts",
         "Name M\nLocal i\nWhile i<3\n i=i+1\n say i\nEndWhile",
         {"say 1", "say 2", "say 3"}},
        {"a second Else ends the else branch",
         "Name M\nIf 0 Then\n a\nElse\n b\nElse\n c\nEndIf\nsay 3",
         {"b", "say 3"}},
        {"a true branch skips every Else",
         "Name M\nIf 1 Then\n a\nElse\n b\nElse\n c\nEndIf\nsay 3",
         {"a", "say 3"}},
        {"nested whiles",
         "Name M\nLocal i,j\nWhile i<2\n i=i+1\n j=0\n While j<2\n  j=j+1\n"
         "  say i*10+j\n EndWhile\nEndWhile\nsay 0",
         {"say 11", "say 12", "say 21", "say 22", "say 0"}},
        {"a false while inside an if, an if inside a while",
         "Name M\nLocal i\nIf 1 Then\n While 0\n  say 0\n EndWhile\n say 1\nEndIf\n"
         "While i<2\n i=i+1\n If i=2 Then\n  say 2\n Else\n  say 3\n EndIf\nEndWhile",
         {"say 1", "say 3", "say 2"}},
        {"arrays", "Name M\nLocal il\nil=2\nCResp[il]=-1\nsay CResp[2]", {"say -1"}},
        {"sub-macro with parameters and return",
         "Name Sub\nParameter f$,c\nsay f$+\"/\"+Str$(c)\nReturn\nsay never\nName M\n"
         "Local df$\ndf$=\"S1.D\"\nSub df$,5",
         {"say S1.D/5"}},
        {"EqStr ignores case, Check finds macros and variables",
         "Name M\nv=1\nIf EqStr(\"a.M\",\"A.m\")=1 And Check(\"MACRO\",\"opencontainer\")=1 "
         "Then\n say \"yes\"\nEndIf\nIf Check(\"VARIABLE\",\"v\")=1 And "
         "Check(\"VARIABLE\",\"useqqe\")=0 Then\n say \"vars\"\nEndIf",
         {"say yes", "say vars"}},
        {"comments and empty lines", "Name M\n!a comment\n\n  say 1", {"say 1"}},
        {"the host stops the run", "Name M\nstop\nsay 1", {"stop"}},
    };
    for (const Case& c : cases) {
        const Ran ran = RunMacro(c.text);
        EXPECT_EQ(ran.error, "") << c.name;
        EXPECT_EQ(ran.commands, c.commands) << c.name;
    }
}

TEST(StandinMacroTest, MalformedMacrosAreRefusedBeforeAnyCommand) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Name M\nsay 1\nIf 1 Then\nsay 2", "If without EndIf"},
        {"Name M\nsay 1\nEndWhile", "EndWhile without While"},
        {"Name M\nWhile 1\nIf 1 Then\nEndWhile\nEndIf", "EndWhile without While"},
        {"Name M\nsay 1\nElse", "Else without If"},
    };
    for (const Case& c : cases) {
        const Ran ran = RunMacro(c.text);
        EXPECT_NE(ran.error.find(c.message), std::string::npos) << c.text << ": " << ran.error;
        EXPECT_TRUE(ran.commands.empty()) << c.text;
    }
}

TEST(StandinMacroTest, RunawayMacrosStopWithAnError) {
    const Ran loop = RunMacro("Name M\nWhile 1\nEndWhile");
    EXPECT_NE(loop.error.find("ran more than"), std::string::npos) << loop.error;
    // Every executed line counts, the jump back of EndWhile too: the eleventh line is refused.
    const Ran limited =
        RunMacro("Name M\nLocal i\nWhile i<3\n i=i+1\n say i\nEndWhile", /*maxSteps=*/10);
    EXPECT_NE(limited.error.find("ran more than 10 lines"), std::string::npos) << limited.error;
    EXPECT_EQ(limited.commands, (std::vector<std::string>{"say 1", "say 2"}));
    const Ran recursion = RunMacro("Name M\nM");
    EXPECT_NE(recursion.error.find("nested deeper"), std::string::npos) << recursion.error;
    // A text that joins itself doubles at every call: 32 levels would need 2^32 times its size.
    const Ran doubling =
        RunMacro("Name M\nParameter t$\nsay Len(t$)\nM t$+t$\nName Top\nM \"ab\"");
    EXPECT_NE(doubling.error.find("a text longer than 65536 characters"), std::string::npos)
        << doubling.error;
    EXPECT_EQ(doubling.commands.size(), 16u);
    EXPECT_EQ(doubling.commands.back(), "say 65536");
    // Nesting is refused before it can exhaust the stack; a hundred levels still evaluate.
    for (const char* open : {"(", "-", "Not ", "Len(", "a["}) {
        std::string deep = "Name M\nx=";
        for (int i = 0; i < 100000; ++i) {
            deep += open;
        }
        const Ran nested = RunMacro(deep + "1");
        EXPECT_NE(nested.error.find("nested deeper than 100 levels"), std::string::npos)
            << open << ": " << nested.error.substr(0, 80);
    }
    const Ran hundred = RunMacro("Name M\nsay " + std::string(99, '(') + "7" + std::string(99, ')'));
    EXPECT_EQ(hundred.error, "");
    EXPECT_EQ(hundred.commands, (std::vector<std::string>{"say 7"}));
    const Ran bad = RunMacro("Name M\nx=(1+\nsay 2");
    EXPECT_NE(bad.error.find("expression"), std::string::npos) << bad.error;
    EXPECT_TRUE(bad.commands.empty());
}

// A 64 KiB text, built by doubling, then used by the rest of the macro.
std::string WithLongText(const std::string& rest) {
    return "Name M\nLocal i\nt$=\"x\"\nWhile i<16\n t$=t$+t$\n i=i+1\nEndWhile\ni=0\n" + rest;
}

TEST(StandinMacroTest, VariablesHoldABoundedAmountOfText) {
    // An array filled in a loop stops at the limit instead of taking all memory.
    const Ran array = RunMacro(WithLongText("While 1\n a$[i]=t$\n i=i+1\nEndWhile"));
    EXPECT_NE(array.error.find("variables would hold more than 16777216 bytes"), std::string::npos)
        << array.error;
    // A call's parameters and locals are given back when it returns: a thousand calls that each
    // hold two copies of the text stay far below the limit.
    const Ran calls = RunMacro("Name L\nParameter p$\nLocal q$\nq$=p$\n" +
                               WithLongText("While i<1000\n L t$\n i=i+1\nEndWhile\nsay Len(t$)"));
    EXPECT_EQ(calls.error, "");
    EXPECT_EQ(calls.commands, (std::vector<std::string>{"say 65536"}));
}

} // namespace
} // namespace sorvane::standin
