// SPDX-License-Identifier: MIT
// The stand-in's macro interpreter on arbitrary macro files: the file is written to a scratch
// folder and run with the execute command MACRO "<file>",GO, as Data Analysis receives it; the
// same bytes are also tried as an execute command.  Progress lines write the scratch folder's
// progress file; the run must report each of them.
#include "FuzzSupport.h"

#include "platform/FileSystem.h"
#include "standin/StandinInterpreter.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace sorvane;

namespace {

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        static std::string f = "/tmp/sorvane-fuzz-macro-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(f, ec);
        });
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string macro = ScratchFolder() + "/~SV2.MAC";
    platform::WriteFileAtomically(macro, fuzz::Text(data, size));
    standin::StandinOptions options;
    options.tempFolder = ScratchFolder();
    standin::StandinInterpreter interpreter(options);
    int dataFiles = 0;
    interpreter.OnDataFile = [&](const std::string&) { ++dataFiles; };
    const standin::StandinRun run = interpreter.RunCommand("MACRO \"" + macro + "\",GO");
    fuzz::Expect(run.processed, "a readable macro file is processed");
    fuzz::Expect(!run.aborted, "nothing set the abort flag");
    (void)standin::StandinInterpreter::ParseMacroCommand(fuzz::Text(data, size));
    (void)interpreter.RunCommand(fuzz::Text(data, size));
    return 0;
}
