// SPDX-License-Identifier: MIT
// The demo set opened as the workbench opens it: the data set of all data folders against the
// method, the batch of the samples, and the default column configuration.
#include "demo/DemoGenerator.h"

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace sorvane::demo {
namespace {

TEST(DemoSetLoadTest, DataSetLoadsWithTheOneExpectedFailure) {
    test::ScratchDir dir;
    const DemoSetPaths paths = GenerateDemoSet(dir.str(), {});
    TLog log;
    TDataCache cache(log);
    TData data(AllDataPath(paths.data), paths.method, cache);
    data.Refresh();
    EXPECT_EQ(data.Compound.size(), 40u);
    EXPECT_EQ(data.Level, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    ASSERT_EQ(data.size(), 20u);
    // The list may name a file more than once; it must name only the folder without
    // PRE_POST.INI.
    ASSERT_GE(data.LoadFailures.size(), 1u);
    for (const TDataFile* failed : data.LoadFailures) {
        EXPECT_NE(failed->FileName.find("014_MW-07.D"), std::string::npos) << failed->FileName;
        EXPECT_EQ(failed->Messages, (std::vector<std::string>{"Failed PRE_POST.INI"}));
    }
    for (const TDataFile* file : data) {
        const bool old = file->FileName.find("013_MW-06.D") != std::string::npos;
        EXPECT_EQ(data.NeedsRequant(*file), old) << file->FileName;
    }

    TData batch(paths.batch, paths.method, cache);
    batch.Refresh();
    EXPECT_EQ(batch.size(), 11u);

    TColumns columns;
    ASSERT_TRUE(columns.LoadFromFile(paths.settings + "/Default.col"));
    ASSERT_EQ(columns.OutputColumns.Count(), 12);
    EXPECT_EQ(columns.OutputColumns[0]->GridColumnType, TGridColumnType::gcDataFile);
    EXPECT_EQ(columns.OutputColumns[11]->GridColumnType,
              TGridColumnType::gcReviewElseFinalConcentration);
}

} // namespace
} // namespace sorvane::demo
