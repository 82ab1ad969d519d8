// SPDX-License-Identifier: MIT
// The order F8 and Shift+F8 visit flagged cells in, and which column of a band carries a flag.
#include <gtest/gtest.h>

#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "columns/QcNavigation.h"
#include "datafolder/Log.h"
#include "model/DataFile.h"

namespace sorvane {
namespace {

TQcFlagList::Entry Flag(TDataFile* file, int compound, TQcRule rule) {
    TQcFlagList::Entry e;
    e.DataFile = file;
    e.Flag.compound = compound;
    e.Flag.rule = rule;
    return e;
}

TEST(QcNavigation, FlaggedCellsInReadingOrderOfTheRowsShown) {
    TLog log;
    TDataFile a("A.D", nullptr, log), b("B.D", nullptr, log), c("C.D", nullptr, log);
    TQcFlagList flags;
    // Listed as the checks give them (by the set's order when checked, A before C before B).
    flags.Flags = {Flag(&a, 5, TQcRule::IstdResponse), Flag(&a, 2, TQcRule::Blank),
                   Flag(&a, 5, TQcRule::IstdRetention), Flag(&c, 0, TQcRule::Qualifier),
                   Flag(&b, 3, TQcRule::SurrogateRecovery)};
    TDataFileList rows; // the grid's order after a sort: B, C, A
    rows.Add(&b);
    rows.Add(&c);
    rows.Add(&a);
    const std::vector<TQcCell> cells = QcFlaggedCells(flags, rows);
    EXPECT_EQ(cells, (std::vector<TQcCell>{{0, 3}, {1, 0}, {2, 2}, {2, 5}}));

    const struct {
        int row, compound;
        bool forward;
        std::optional<TQcCell> next;
    } cases[] = {
        {0, -1, true, TQcCell{0, 3}},  // from a sample column of the first row
        {0, 3, true, TQcCell{1, 0}},   // from a flagged cell to the next
        {0, 4, true, TQcCell{1, 0}},   // from an unflagged compound
        {2, 2, true, TQcCell{2, 5}},   // within a row
        {2, 5, true, std::nullopt},    // the last: no wrap
        {2, 5, false, TQcCell{2, 2}},  // back
        {1, -1, false, TQcCell{0, 3}}, // back from a sample column
        {0, 3, false, std::nullopt},   // the first: no wrap
        {5, -1, false, TQcCell{2, 5}}, // below the rows
    };
    for (const auto& t : cases) {
        EXPECT_EQ(NextQcCell(cells, t.row, t.compound, t.forward), t.next)
            << t.row << ":" << t.compound << (t.forward ? " F8" : " Shift+F8");
    }
    EXPECT_EQ(NextQcCell({}, 0, -1, true), std::nullopt);
}

TEST(QcNavigation, TheFlagSitsOnTheRulesColumnWhenTheBandShowsIt) {
    using enum TGridColumnType;
    TColumns set;
    set.Init();
    set.CompoundColumns.Clear();
    for (auto type : {gcRetentionTime, gcResponse, gcQualified, gcReviewElseFinalConcentration}) {
        set.CompoundColumns.Add(type);
    }
    const std::pair<TQcRule, int> cases[] = {
        {TQcRule::IstdResponse, 1},
        {TQcRule::IstdRetention, 0},
        {TQcRule::Qualifier, 2},
        {TQcRule::Blank, 3},
        {TQcRule::ContinuingCalibration, 3},
        {TQcRule::SurrogateRecovery, 3},
        {TQcRule::InitialCalibration, 0}, // not shown: the band's first column
    };
    for (const auto& [rule, column] : cases) {
        EXPECT_EQ(QcFlagBandColumn(set.CompoundColumns, rule), column) << QcRuleName(rule);
    }
    set.CompoundColumns.Clear();
    EXPECT_EQ(QcFlagBandColumn(set.CompoundColumns, TQcRule::Qualifier), 0);
}

} // namespace
} // namespace sorvane
