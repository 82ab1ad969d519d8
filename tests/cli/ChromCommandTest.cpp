// SPDX-License-Identifier: MIT
// Runs the built sorvane-cli chrom on the demo set: the geometry as JSON for every signal, the
// PNG and SVG files, and the errors that exit with 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/CliRunner.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

using test::CliRun;
using test::Quoted;

// Creates the demo set once for the whole suite and runs sorvane-cli chrom on its data folders,
// checking the JSON geometry, the picture files and the error messages. SetUpTestSuite fills the
// shared scratch folder and the sorted list of .D names, and the tests pick a folder by index and
// pass it to Chrom. The truncation test damages the last folder for good, so a test that runs
// after it must not depend on that folder's DATA.MS.
class ChromCommand : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new test::ScratchDir;
        const CliRun run = test::RunCli("demo " + Quoted(scratch_->str()));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Directory order is unspecified, so the names are sorted afterwards; otherwise
        // folders_[3] could be a different sample on each machine.
        for (const auto& e : std::filesystem::directory_iterator(*scratch_ / "data")) {
            if (e.path().extension() == ".D") {
                folders_.push_back(e.path().filename().string());
            }
        }
        std::sort(folders_.begin(), folders_.end());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    // The extra text is appended unquoted, so paths in it must be quoted by the caller.
    static CliRun Chrom(const std::string& file, const std::string& extra) {
        return test::RunCli("chrom --data " + Quoted(*scratch_ / "data") + " --method " +
                            Quoted(*scratch_ / "VOCPAH.M") + " --file " + Quoted(file) + " " +
                            extra);
    }

    // Static because GoogleTest makes a new fixture object for each test. The pointer lets the
    // folder be created and destroyed with the suite instead of during static initialisation and
    // exit.
    static test::ScratchDir* scratch_;
    static std::vector<std::string> folders_;
};

test::ScratchDir* ChromCommand::scratch_ = nullptr;
std::vector<std::string> ChromCommand::folders_;

TEST_F(ChromCommand, GeometryOfEverySignal) {
    ASSERT_FALSE(folders_.empty());
    const std::string file = folders_[3];
    int drawn = 0;
    for (const char* signal : {"target", "q1", "q2", "q3"}) {
        // Four signals times three compounds give twelve runs on one data file.
        for (int compound : {1, 5, 12}) {
            const CliRun run = Chrom(file, "--json --size 30 --signal " + std::string(signal) +
                                               " --compound " + std::to_string(compound));
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const auto j = nlohmann::json::parse(run.out);
            // For size 30 the rectangle runs from 2 to 27 in both directions, which is 27 - 2 = 25
            // pixels wide and explains the limit of 25 trace points.
            EXPECT_EQ(j["rect"], nlohmann::json::array({2, 2, 27, 27}));
            for (const char* key : {"source", "trace", "rt_line", "integration", "error"}) {
                EXPECT_TRUE(j.contains(key)) << key;
            }
            EXPECT_TRUE(j["error"].is_null());
            const auto& trace = j["trace"];
            EXPECT_LE(trace.size(), 25u);
            // The x values must rise strictly, so no pixel column has two points. Starting at 1
            // also makes the loop do nothing for an empty trace.
            for (std::size_t i = 1; i < trace.size(); ++i) {
                EXPECT_GT(trace[i][0].get<int>(), trace[i - 1][0].get<int>());
            }
            // An empty trace is allowed, as a signal may have no data there; the source is checked
            // only when something was drawn.
            if (!trace.empty()) {
                ++drawn;
                EXPECT_TRUE(j["source"] == "DATA.MS" || j["source"] == "DATASIM.MS");
            }
            if (!j["integration"].is_null()) {
                EXPECT_EQ(j["integration"].size(), 4u);
            }
        }
    }
    // Two signals times three compounds make 6 of the 12 runs, and the other qualifiers may stay
    // empty.
    EXPECT_GE(drawn, 6); // targets and first qualifiers have peaks
}

TEST_F(ChromCommand, PngAndSvgFiles) {
    const std::string png = *scratch_ / "pic.png";
    const std::string svg = *scratch_ / "pic.svg";
    const CliRun run = Chrom(folders_[3], "--compound 5 --size 120 --png " + Quoted(png) +
                                              " --svg " + Quoted(svg));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto bytes = test::ReadBytes(png);
    // The signature has 8 bytes and the IHDR chunk 25, together 33, so the fixed offsets read
    // below are within the file.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // The chunk type follows the 8-byte signature and the 4-byte chunk length, hence offset 12.
    // The width occupies bytes 16 to 19, and 120 fits in the last of them.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[19], 120); // width, big-endian
    // Signature, IHDR, one IDAT of stored deflate (120 rows of a filter byte and 360 bytes),
    // IEND.
    EXPECT_EQ(bytes.size(), 8u + 25 + (12 + 2 + 5 + 120 * 361 + 4) + 12);
    const std::string text = test::ReadText(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("<polyline"), std::string::npos);
    EXPECT_NE(text.find("stroke-dasharray"), std::string::npos);
}

TEST_F(ChromCommand, ErrorsNameWhatIsWrong) {
    const struct {
        const char* name;
        std::string file;
        std::string extra;
        int exitCode;
        // A missing file and a compound out of range end with 2, while a signal name the option
        // does not know ends with 1. Compounds count from 1, so 0 is out of range too.
        std::string message;
    } cases[] = {
        {"unknown data file", "NOPE.D", "--compound 1", 2, "NOPE.D"},
        {"compound 0", folders_[0], "--compound 0", 2, "compound 0"},
        {"compound too large", folders_[0], "--compound 999", 2, "compound 999"},
        {"signal", folders_[0], "--compound 1 --signal q4", 1, "q4"},
    };
    for (const auto& c : cases) {
        const CliRun run = Chrom(c.file, c.extra);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(ChromCommand, TruncatedDataMsExitsWithItsName) {
    const std::string folder = *scratch_ / ("data/" + folders_.back());
    const std::string ms = folder + "/DATA.MS";
    auto bytes = test::ReadBytes(ms);
    // Cutting at 600 bytes leaves the start of the file in place and removes the scans behind it,
    // so the file is found and opened but cannot be read through.
    bytes.resize(600);
    test::WriteBytes(ms, bytes);
    const CliRun run = Chrom(folders_.back(), "--compound 1 --json");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("DATA.MS"), std::string::npos) << run.err;
}

} // namespace
} // namespace sorvane
