// SPDX-License-Identifier: MIT
#include "model/GridColumnType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sorvane {
namespace {

// Checks that column types and their names form a one-to-one table, and pins the numeric positions
// of chosen columns. The first test casts each number from 0 up to kGridColumnTypeCount, so it
// relies on the enumerators being contiguous from zero. The second looks up fixed names, then
// compares positions, so a column inserted or moved in the middle shows up here.
TEST(GridColumnTypeTest, NamesAreUniqueAndMapBackIgnoringCase) {
    std::set<std::string> seen;
    for (int i = 0; i < kGridColumnTypeCount; ++i) {
        const auto type = static_cast<TGridColumnType>(i);
        const std::string name(GridColumnTypeName(type));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(GridColumnTypeFromName(name), type) << name;
    }
}

TEST(GridColumnTypeTest, CatalogueOrderAndNameLookup) {
    struct Case {
        std::string name;
        std::optional<TGridColumnType> type;
    };
    // Letter case is the one freedom in a lookup: "acqtime" matches, while the enumerator's gc
    // prefix, a trailing space or an empty name gives nullopt.
    const Case cases[] = {
        {"DataFile", TGridColumnType::gcDataFile},
        {"acqtime", TGridColumnType::gcAcqTime},
        {"SampleComment", TGridColumnType::gcSampleComment},
        {"CompoundName", TGridColumnType::gcCompoundName},
        {"MatrixAMDL", TGridColumnType::gcMatrixAMDL},
        {"ReviewElseFinalConcentration", TGridColumnType::gcReviewElseFinalConcentration},
        {"", std::nullopt},
        {"gcAcqTime", std::nullopt},
        {"AcqTime ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridColumnTypeFromName(c.name), c.type) << '"' << c.name << '"';
    }
    // Positions of the first and last columns of each group of the catalogue.
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcSampleComment), 17);
    // Groups follow each other without a gap, 17 closing one and 18 opening the next, so one
    // column inserted earlier shifts these numbers by one.
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcCompoundName), 18);
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcRelativeResponseFactor), 39);
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcR2), 55);
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcUserA3), 77);
    EXPECT_EQ(static_cast<int>(TGridColumnType::gcReviewElseFinalConcentration), 80);
}

} // namespace
} // namespace sorvane
