// SPDX-License-Identifier: MIT
// `sorvane-cli eic` and `sorvane-cli inspect` run as a program on small MS data files.
#include "cli/CliRunner.h"
#include "fixtures/DataMsWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sorvane {
namespace {

using test::CliRun;
using test::Quoted;

// Writes small MS data files with known scans, runs sorvane-cli eic or inspect on them and
// compares JSON, text and exit codes with values worked out from those scans. Each test has its
// own scratch folder, so they share no state and can run in any order. Some tests alter the
// finished bytes to get a different type text or a false record count. The check for a built
// program is a macro because GTEST_SKIP returns from the function it stands in, and from a helper
// it would not leave the test.
#define REQUIRE_CLI()                                                                              \
    if (!test::CliBuilt()) {                                                                       \
        GTEST_SKIP() << "sorvane-cli is not built";                                                \
    }

TEST(CliEic, PrintsTheEicOfRoundedMassAndTimes) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    fixtures::DataMsWriter w;
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Masses are in twentieths, so 1380 is m/z 69.0, 1386 is 69.3 and 1460 is 73.0. Only the
        // first response changes with the scan, so a neighbouring mass added by mistake would
        // shift the expected values.
        w.AddScan(500 + 250 * i, {{1380, 10 * i + 1}, {1386, 5}, {1460, 999}});
    }
    w.Write(dir / "DATA.MS");

    // m/z 69.02 is 1380.4 twentieths -> 1380; 0.0125 min = 750 ms (scan 1), 0.0375 min =
    // 2250 ms (scan 7, not included).
    const CliRun r = test::RunCli("eic " + Quoted(dir / "DATA.MS") +
                                  " --mz 69.02 --from 0.0125 --to 0.0375 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["description"], "EIC 69.0");
    // Scans 1 to 6 lie at 750 to 2000 ms and have responses 10 * 1 + 1 = 11 to 10 * 6 + 1 = 61.
    // The start time is included and the end time is not.
    EXPECT_EQ(j["size"], 6);
    EXPECT_EQ(j["x0"], 750);
    EXPECT_EQ(j["x1"], 2000);
    EXPECT_EQ(j["y0"], 11);
    EXPECT_EQ(j["y1"], 61);
    EXPECT_EQ(j["time_ms"], nlohmann::json({750, 1000, 1250, 1500, 1750, 2000}));
    EXPECT_EQ(j["response"], nlohmann::json({11, 21, 31, 41, 51, 61}));

    // One minute reaches past all ten scans, yet nine points are expected: the last scan, at 2750
    // ms, is left out and the curve ends at 2500.
    const CliRun text = test::RunCli("eic " + Quoted(dir / "DATA.MS") + " --mz 0 --from 0 --to 1");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // A search from the end limited to position 0 is a test for the beginning of the text; what
    // follows those two lines is not checked.
    EXPECT_EQ(text.out.rfind("EIC 0.0\npoints 9  time 500 .. 2500 ms", 0), 0u) << text.out;
}

TEST(CliEic, FailedLoadExitsWithTwo) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    // 100 bytes cannot hold the 512 the message speaks of, so this case fails on size before
    // content matters.
    test::WriteBytes(dir / "short.ms", std::vector<std::uint8_t>(100, 0x20));
    const struct {
        std::string file;
        const char* message;
    } cases[] = {{dir / "missing.ms", "missing.ms"},
                 {dir / "short.ms", "fewer than the 512 bytes"}};
    for (const auto& c : cases) {
        const CliRun r = test::RunCli("eic " + Quoted(c.file) + " --mz 69 --from 1 --to 2");
        EXPECT_EQ(r.exitCode, 2) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing may reach standard output on failure, so a script does not take a partial result
        // for a curve.
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliInspectMs, RecognisesTheFileByContentAndShowsHeaderAndFirstScans) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    fixtures::DataMsWriter w;
    w.texts = {"Sample 31", "spiked", "HZP", "27 Jan 11  10:25 pm", "FIEHN_PNNL"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        // Each scan has a single peak, so its total ion current is that peak's response.
        w.AddScan(1000 + 500 * i, {{1380, 10 * i + 1}});
    }
    w.Write(dir / "run.bin"); // any name: the content decides

    const CliRun r = test::RunCli("inspect --json " + Quoted(dir / "run.bin"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["sample_name"], "Sample 31");
    EXPECT_EQ(j["misc_info"], "spiked");
    EXPECT_EQ(j["user"], "HZP");
    EXPECT_EQ(j["acq_method"], "FIEHN_PNNL");
    // The text 10:25 pm becomes 22:25, and the two-digit year 11 becomes 2011.
    EXPECT_EQ(j["acq_time"], "2011-01-27T22:25:00");
    EXPECT_EQ(j["num_spectra"], 7);
    EXPECT_EQ(j["first_rt_ms"], 1000);
    // The seventh scan lies at 1000 + 500 * 6 = 4000 ms.
    EXPECT_EQ(j["last_rt_ms"], 4000);
    // Scans six and seven, with 51 and 61, are not listed, as only the first five are shown.
    EXPECT_EQ(j["tic_first5"], nlohmann::json({1, 11, 21, 31, 41}));

    const CliRun text = test::RunCli("inspect " + Quoted(dir / "run.bin"));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Sample 31"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1 11 21 31 41"), std::string::npos) << text.out;
}

TEST(CliInspectMs, AnotherFileTypeTextOfTheSameContainerIsMsData) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    fixtures::DataMsWriter w;
    w.texts.sampleName = "LC run";
    w.AddScan(1000, {{1380, 1}});
    auto bytes = w.Bytes();
    const std::string type = "MSD Spectral File";
    // The type text has its length in byte 4 and its characters from byte 5. The whole field is
    // cleared first so that nothing of the former text stays behind the new one. Bytes 0 to 3 are
    // kept, so the container remains the same.
    std::fill(bytes.begin() + 4, bytes.begin() + 24, 0);
    // The new text has 17 characters, which fill bytes 5 to 21 and so stay inside the cleared
    // range.
    bytes[4] = static_cast<std::uint8_t>(type.size());
    std::copy(type.begin(), type.end(), bytes.begin() + 5);
    test::WriteBytes(dir / "MSD1.MS", bytes);
    const CliRun r = test::RunCli("inspect --json " + Quoted(dir / "MSD1.MS"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["sample_name"], "LC run");
}

TEST(CliInspectMs, AFileOfNoKnownKindIsNamedAsSuch) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    std::string text;
    // The text is well over 512 bytes long, so the file is refused for its content and not for
    // being too short.
    while (text.size() < 2000) {
        text += "plain notes, nothing ChemStation wrote\r\n";
    }
    test::WriteText(dir / "notes.txt", text);
    const CliRun r = test::RunCli("inspect " + Quoted(dir / "notes.txt"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("notes.txt: not a results file, method database or MS data file"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(CliInspectMs, DamagedFileExitsWithTwo) {
    REQUIRE_CLI();
    test::ScratchDir dir;
    fixtures::DataMsWriter w;
    w.AddScan(1000, {{1380, 1}});
    auto bytes = w.Bytes();
    bytes[278] = 0x7F; // Num_Data_Records far beyond the file
    test::WriteBytes(dir / "DATA.MS", bytes);
    const CliRun r = test::RunCli("inspect " + Quoted(dir / "DATA.MS"));
    EXPECT_EQ(r.exitCode, 2);
    // The record count must be compared with the size of the file before scans are read, and the
    // message begins with the file's name.
    EXPECT_NE(r.err.find("DATA.MS: the header claims"), std::string::npos) << r.err;
}

} // namespace
} // namespace sorvane
