// SPDX-License-Identifier: MIT
// A macro stops at its first failing command in the stand-in, as a runtime error stops a macro
// in Data Analysis: nothing after it may change a method or a results file.
#include "chemstation/MacroScripts.h"
#include "fixtures/DataFolderWriter.h"
#include "platform/FileSystem.h"
#include "standin/StandinInterpreter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane::standin {
namespace {

std::string Text(const TMacroLines& macro) {
    std::string text;
    for (const std::string& line : macro) {
        text += line + "\r\n";
    }
    return text;
}

TEST(StandinStop, AFailedLoadMethodStopsTheMacroBeforeItChangesTheLoadedMethod) {
    test::ScratchDir dir;
    const std::string loaded = fixtures::WriteMethod(dir.str(), "VOC.M", {});
    const std::string empty = dir.str() + "/EMPTY.M"; // a method folder without qdb.mth
    std::filesystem::create_directories(empty);
    const std::string qdb = loaded + "/qdb.mth";
    const std::string before = platform::ReadWholeFileAsString(qdb);

    StandinOptions options;
    options.tempFolder = dir.str();
    StandinInterpreter interpreter(options);
    StandinRun run = interpreter.RunMacroText(Text(LoadMethodMacro(loaded)));
    ASSERT_EQ(run.macroError, "");
    const std::size_t setUp = interpreter.Log().size();

    struct Case {
        const char* name;
        TMacroLines macro;
    };
    const Case cases[] = {
        {"zero", CalibrateZeroMacro(empty)},
        {"replace", CalibrateLevelsMacro(empty, {{dir.str() + "/S1.D", {}, "1", true}}, 2)},
    };
    for (const Case& c : cases) {
        run = interpreter.RunMacroText(Text(c.macro));
        EXPECT_NE(run.macroError.find("loadmethod"), std::string::npos) << c.name;
        EXPECT_EQ(platform::ReadWholeFileAsString(qdb), before) << c.name;
    }
    const std::vector<std::string>& log = interpreter.Log();
    for (std::size_t i = setUp; i < log.size(); ++i) {
        const std::string& line = log[i];
        EXPECT_EQ(line.rfind("SAVEMETHOD", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("RUN SaveMethod", 0), std::string::npos) << line;
    }
}

} // namespace
} // namespace sorvane::standin
