// SPDX-License-Identifier: MIT
#include "cli/CliRunner.h"
#include "fixtures/QuantFileWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sorvane {
namespace {

using test::CliRun;
using test::RunCli;

// Writes quantitation files in older layouts, runs the inspect command on them and compares its
// output with the values put in. The first test builds a results file with two records and one
// alternate hit and reads it back as JSON and as text. The second does the same with a method
// database, then spoils its length and checks how the failed load is reported.
TEST(CliInspect, ResultsFileAsJsonAndText) {
    test::ScratchDir dir;
    TQuant_RsltFile_MemMap m;
    // Set by hand, so it must agree with the number of records the loop below adds.
    m.header.nResults = 2;
    m.header.env = fixtures::SampleEnvironment();
    for (int k = 0; k < 2; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = fixtures::SampleCompound(k);
        // Record 0 gets -1, no internal standard, and therefore a null rrf in the JSON; record 1
        // gets 0, the index of record 0, which comes back as istdCpndLocation.
        rec->rslt = fixtures::SampleResults(k, static_cast<std::int16_t>(k == 0 ? -1 : 0));
        m.mainResults.push_back(std::move(rec));
    }
    // Kept apart from the main results: it shows up in alternate_hits and leaves the record count
    // at 2.
    m.alternateHits.push_back(fixtures::SampleHit(5));
    test::WriteBytes(dir / "VOC.res", fixtures::OldResultsFileBytes(m, QuantLayout::L2002));

    const CliRun json = RunCli("inspect --json " + test::Quoted(dir / "VOC.res"));
    ASSERT_EQ(json.exitCode, 0) << json.out;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["layout"], "2002");
    EXPECT_EQ(j["env"]["calibrated"], "2009-03-05T14:22:31");
    EXPECT_EQ(j["env"]["level_id"][1], "2");
    EXPECT_EQ(j["counts"]["records"], 2);
    EXPECT_EQ(j["alternate_hits"], 1);
    // The name has a character outside ASCII, which has to arrive in the JSON as UTF-8, here two
    // bytes.
    EXPECT_EQ(j["compounds"][1]["compound_name"], "Compound 1 \xC3\xA4");
    EXPECT_TRUE(j["compounds"][0]["rrf"].is_null()); // no internal standard: missing
    EXPECT_EQ(j["compounds"][1]["istdCpndLocation"], 0);

    const CliRun text = RunCli("inspect " + test::Quoted(dir / "VOC.res"));
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("layout: 2002"), std::string::npos) << text.out;
}

TEST(CliInspect, DatabaseAndLoadFailure) {
    test::ScratchDir dir;
    test::WriteBytes(dir / "qdb.mth", fixtures::OldQdbFileBytes(fixtures::SampleEnvironment(),
                                                                {fixtures::SampleCompound(0)},
                                                                QuantLayout::Pre_D_00_00));
    const CliRun ok = RunCli("inspect --json " + test::Quoted(dir / "qdb.mth"));
    ASSERT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_EQ(nlohmann::json::parse(ok.out)["layout"], "Pre-D.00.00");

    std::vector<std::uint8_t> bytes = test::ReadBytes(dir / "qdb.mth");
    // The length no longer fits the content, so the load has to fail with exit code 2 and a
    // message that names the file and speaks of a byte.
    bytes.resize(2500);
    test::WriteBytes(dir / "qdb.mth", bytes);
    const CliRun bad = RunCli("inspect " + test::Quoted(dir / "qdb.mth"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("qdb.mth"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("byte"), std::string::npos) << bad.err;
}

} // namespace
} // namespace sorvane
