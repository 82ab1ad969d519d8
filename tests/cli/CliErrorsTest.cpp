// SPDX-License-Identifier: MIT
// sorvane-cli as a script sees it: a damaged or oversized input, a method database that cannot
// be read, a full standard output.  Each ends with exit code 2 and one stderr line naming what is
// wrong, and writes nothing.
#include "cli/CliRunner.h"
#include "cli/CliScratch.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

using test::CliRun;
using test::Quoted;

using test::Has;

// Feeds sorvane-cli damaged, oversized, missing or unwritable files and checks that it fails with
// exit code 2 and a message that names the cause. The base fixture supplies a settings folder, a
// method and one data folder, and DataSet turns them into options for the command line. Run adds
// the settings folder to the environment, and the tests that need no data set call the runner
// directly. The tests change files only inside their own scratch folder, so the damage does not
// carry over.
class CliErrorsTest : public test::CliScratchTest {};

// One line on stderr that names `name`, exit code 2, nothing on stdout.
void ExpectOneLineError(const CliRun& run, const std::string& name, const std::string& what) {
    EXPECT_EQ(run.exitCode, 2) << what << ": " << run.err;
    EXPECT_TRUE(Has(run.err, name)) << what << ": " << run.err;
    // Exactly one newline means one finished line, without a second message from an outer handler.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    // The C++ runtime prints this word when an exception is not caught, so it would betray an
    // abort behind the error text.
    EXPECT_FALSE(Has(run.err, "terminate")) << what;
    EXPECT_EQ(run.out, "") << what;
}

TEST_F(CliErrorsTest, DamagedOrOversizedInputIsOneLineAndExitTwo) {
    std::vector<std::uint8_t> res = fixtures::ResultsFileBytes({});
    // Byte 4 is the length of the class name in the header. Flipping its lowest bit changes the
    // length by one and leaves the rest of the file valid.
    res[4] ^= 0x01;
    test::WriteBytes(scratch / "bad.res", res);
    // The file begins like a proper column file, and 1100000 semicolons take it past 1 MiB
    // (1048576 bytes), so its size is what stands out.
    test::WriteText(scratch / "big.col", "[0]\r\nName=Response\r\n" + std::string(1100000, ';'));
    // A regular file cannot contain a folder, so using it as the runtime directory makes creation
    // fail even for a privileged user, whom plain permissions would not stop.
    const std::string notADirectory = scratch / "plain-file";
    test::WriteText(notADirectory, "");
    const std::string out = scratch / "export.txt";
    const struct {
        std::string args;
        std::string environment;
        std::string named;
    } cases[] = {
        {"inspect " + Quoted(scratch / "bad.res"), "", "bad.res"},
        {"inspect --json " + Quoted(scratch / "bad.res"), "", "bad.res"},
        {"table " + DataSet() + " --columns " + Quoted(scratch / "big.col"), "", "big.col"},
        {"export " + DataSet() + " --format text --columns " + Quoted(scratch / "big.col") +
             " --out " + Quoted(out),
         "", "big.col"},
        // No private folder for the DDE conversation can be made.
        {"chemstation load-method " + DataSet(), "XDG_RUNTIME_DIR=" + Quoted(notADirectory) + " ",
         "plain-file"},
    };
    for (const auto& c : cases) {
        // The environment text goes directly before the program's path, which is why the one that
        // is set ends in a space.
        ExpectOneLineError(Run(c.args, c.environment), c.named, c.args);
    }
    // The columns have to be read before the export file is opened, or a refused export would
    // leave an empty file behind.
    EXPECT_FALSE(fs::exists(out));
}

// A class-name length of 255 makes some results files of the demo set read as an older layout,
// whose texts are then not UTF-8: shown with U+FFFD, or refused, never an abort.
TEST_F(CliErrorsTest, ResultsFilesWithAWrongHeaderNeverAbort) {
    ASSERT_EQ(test::RunCli("demo " + Quoted(scratch / "demo") + " --quiet").exitCode, 0);
    for (const auto& entry : fs::directory_iterator(scratch / "demo/data")) {
        const std::string res = (entry.path() / "VOCPAH.res").string();
        // Not every entry of the data folder has to hold results, and those without are passed
        // over.
        if (!fs::exists(res)) {
            continue;
        }
        std::vector<std::uint8_t> bytes = test::ReadBytes(res);
        // This is the length byte of the class name, set here to its largest value. The damaged
        // copy goes elsewhere, so the demo set stays intact.
        bytes[4] = 0xFF;
        test::WriteBytes(scratch / "damaged.res", bytes);
        for (const char* json : {"", "--json "}) {
            const CliRun run =
                test::RunCli("inspect " + std::string(json) + Quoted(scratch / "damaged.res"));
            // Both outcomes are allowed, because it depends on the file's other bytes whether the
            // older layout can be read. An abort would give neither code.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2) << res << ": " << run.err;
            EXPECT_FALSE(Has(run.err, "terminate")) << res << ": " << run.err;
            if (run.exitCode == 0 && *json != '\0') {
                // The parser also rejects strings that are not valid UTF-8, so this shows that
                // foreign bytes were replaced before they were printed.
                EXPECT_TRUE(nlohmann::json::accept(run.out)) << res;
            }
        }
    }
}

TEST_F(CliErrorsTest, MethodDatabaseThatCannotBeReadIsAnError) {
    const std::string db = method + "/qdb.mth";
    const std::vector<std::uint8_t> good = test::ReadBytes(db);
    // Copied from the intact database before the loop deletes it; the first 100 bytes are a
    // genuine beginning that stops too early.
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 100);
    const struct {
        const char* what;
        bool exists;
        std::vector<std::uint8_t> bytes;
    } databases[] = {{"missing", false, {}}, {"empty", true, {}}, {"truncated", true, truncated}};
    const std::string out = scratch / "export.txt";
    for (const auto& d : databases) {
        // Removed in every round, so the missing case is truly missing and the other two do not
        // start from the previous round's file.
        fs::remove(db);
        if (d.exists) {
            test::WriteBytes(db, d.bytes);
        }
        // Three states times four commands give twelve runs. The export is among them because it
        // must fail before it creates its output file, which is checked after each round.
        for (const std::string& command :
             std::vector<std::string>{"dataset", "dataset --json", "table",
                                      "export --format text --out " + Quoted(out)}) {
            const CliRun run = Run(command + " " + DataSet());
            const std::string what = std::string(d.what) + " database, " + command;
            EXPECT_EQ(run.exitCode, 2) << what;
            EXPECT_TRUE(Has(run.err, "qdb.mth")) << what << ": " << run.err;
            EXPECT_EQ(run.out, "") << what;
        }
        EXPECT_FALSE(fs::exists(out)) << d.what;
    }
}

TEST_F(CliErrorsTest, OutputThatCannotBeWrittenCompletelyIsAnError) {
    // This device refuses every write as a full disk would, but not all systems have it.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    test::WriteBytes(scratch / "VOC.res", fixtures::ResultsFileBytes({}));
    // Short output usually stays in a buffer until the program ends, so the failure may show only
    // at the last flush. The export is included although its table goes to a file, since what it
    // prints must be written too.
    for (const std::string& args : std::vector<std::string>{
             "dataset " + DataSet(),
             "dataset --json " + DataSet(),
             "table " + DataSet(),
             "table --json " + DataSet(),
             "inspect " + Quoted(scratch / "VOC.res"),
             "eic " + Quoted(data + "/A.D/DATA.MS") + " --mz 0 --from 0 --to 100",
             "export --format text --out " + Quoted(scratch / "x.txt") + " " + DataSet(),
             "chemstation load-method --dry-run " + DataSet(),
         }) {
        const CliRun run = test::RunCliWithStdout("/dev/full", args);
        EXPECT_EQ(run.exitCode, 2) << args << ": " << run.err;
        // Standard error is still captured in a file of its own, so the message can be read
        // although standard output is lost.
        EXPECT_TRUE(Has(run.err, "standard output")) << args << ": " << run.err;
    }
}

} // namespace
} // namespace sorvane
