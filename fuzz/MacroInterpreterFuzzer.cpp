// SPDX-License-Identifier: MIT
// The stand-in's macro interpreter on arbitrary macro files: the text is run as MACRO
// "<file>",GO runs the file it reads (the read itself is left out: it is the same for every
// input); the same bytes are also tried as an execute command.  Progress lines write the
// progress file of a scratch folder (in memory-backed /dev/shm where there is one); the run
// must report each of them.  Runs stop after a thousand lines instead of the usual limit,
// which an endless loop would otherwise reach on almost every input, and the variables hold
// at most 512 KiB.
#include "FuzzSupport.h"

#include "standin/StandinInterpreter.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace sorvane;

namespace {

constexpr long kFuzzMaxSteps = 1000;
// What the variables may hold here; the heap budget gives the interpreter room for it, for
// texts being joined (at most MacroEngine::kMaxTextLength each) and for its log.
constexpr std::size_t kFuzzMaxHeldText = 512u << 10;
constexpr std::size_t kFuzzFixedHeap = 4u << 20;

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        static std::string f =
            std::string(base) + "/sorvane-fuzz-macro-" + std::to_string(::getpid());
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
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte, kFuzzFixedHeap);
    standin::StandinOptions options;
    options.tempFolder = ScratchFolder();
    options.maxMacroSteps = kFuzzMaxSteps;
    options.maxMacroHeldText = kFuzzMaxHeldText;
    standin::StandinInterpreter interpreter(options);
    int dataFiles = 0;
    interpreter.OnDataFile = [&](const std::string&) { ++dataFiles; };
    const standin::StandinRun run = interpreter.RunMacroText(fuzz::Text(data, size));
    fuzz::Expect(run.processed, "a macro text is processed");
    fuzz::Expect(!run.aborted, "nothing set the abort flag");
    std::size_t reported = 0;
    for (const std::string& line : interpreter.Log()) {
        reported += line.starts_with("PROGRESS ") ? 1 : 0;
    }
    fuzz::Expect(reported == run.progress.size(), "every progress text is logged");
    (void)standin::StandinInterpreter::ParseMacroCommand(fuzz::Text(data, size));
    (void)interpreter.RunCommand(fuzz::Text(data, size));
    return 0;
}
