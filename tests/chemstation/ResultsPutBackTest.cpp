// SPDX-License-Identifier: MIT
// The put-back after integrating selected compounds: which compounds keep the new results.
#include "chemstation/ResultsPutBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace sorvane {
namespace {

// Compound index i has response `base` + i; `istdOf[i]` is the index of its internal standard
// or -1.
void Fill(TQuant_RsltFile_MemMap& image, const std::vector<int>& istdOf, double base) {
    image.mainResults.clear();
    for (std::size_t i = 0; i < istdOf.size(); ++i) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry.Edit().compound_name = "C" + std::to_string(i + 1);
        rec->dbEntry.Edit().sequentialRecordNumber = static_cast<std::uint16_t>(i);
        rec->rslt.istdCpndLocation = static_cast<std::int16_t>(istdOf[i]);
        rec->rslt.primaryHit.response = base + static_cast<double>(i);
        image.mainResults.push_back(std::move(rec));
    }
    image.SetIstds();
}

// Compound indices whose response comes from the new results (base 1000).
std::set<int> NewOnes(const TQuant_RsltFile_MemMap& image) {
    std::set<int> kept;
    for (std::size_t i = 0; i < image.mainResults.size(); ++i) {
        if (image.mainResults[i]->rslt.primaryHit.response >= 1000) {
            kept.insert(static_cast<int>(i));
        }
    }
    return kept;
}

// Ten compounds; compound 3 (index 2) is the internal standard of compound 7 (index 6), compound
// 1 (index 0) that of compound 2 (index 1).
const std::vector<int> kIstds = {-1, 0, -1, -1, -1, -1, 2, -1, -1, -1};

struct PutBackCase {
    const char* name;
    std::vector<int> compoundList;
    std::vector<bool> selected;
    std::size_t oldCount;
    std::set<int> keepsNew;
};

class ResultsPutBackTest : public ::testing::TestWithParam<PutBackCase> {};

TEST_P(ResultsPutBackTest, OnlyChosenCompoundsAndTheirDependantsKeepTheNewResults) {
    const PutBackCase& c = GetParam();
    TQuant_RsltFile_MemMap before;
    Fill(before, std::vector<int>(kIstds.begin(), kIstds.begin() + c.oldCount), 0);
    const TResultRecordCopies old = CopyResultRecords(before);
    TQuant_RsltFile_MemMap after;
    Fill(after, kIstds, 1000);

    const int putBack = PutBackUnchosenResults(after, old, c.compoundList, c.selected);

    EXPECT_EQ(NewOnes(after), c.keepsNew);
    EXPECT_EQ(putBack, static_cast<int>(kIstds.size() - c.keepsNew.size()));
    // The old records come back whole, and every link points into the image again.
    for (std::size_t i = 0; i < after.mainResults.size(); ++i) {
        const TQuant_RsltFile_Rec& r = *after.mainResults[i];
        EXPECT_EQ(r.dbEntry->compound_name, "C" + std::to_string(i + 1));
        if (kIstds[i] >= 0) {
            EXPECT_EQ(r.dbEntry->istd, after.mainResults[kIstds[i]]->dbEntry.get()) << i;
            EXPECT_EQ(r.rslt.primaryHit.istd, &after.mainResults[kIstds[i]]->rslt.primaryHit);
        } else {
            EXPECT_EQ(r.dbEntry->istd, nullptr) << i;
        }
    }
}

std::vector<bool> Bits(std::initializer_list<int> set) {
    std::vector<bool> bits(10, false);
    for (int i : set) {
        bits[static_cast<std::size_t>(i)] = true;
    }
    return bits;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsPutBackTest,
    ::testing::Values(
        PutBackCase{"ChosenIstdCarriesItsDependant", {3}, {}, 10, {2, 6}},
        PutBackCase{"ChosenDependantAloneDoesNotCarryItsIstd", {7}, {}, 10, {6}},
        PutBackCase{"CompoundListWinsOverSelection", {1}, Bits({4, 5}), 10, {0, 1}},
        PutBackCase{"SelectionBitsWhenListEmpty", {}, Bits({2, 9}), 10, {2, 6, 9}},
        PutBackCase{"NothingChosenPutsEverythingBack", {}, {}, 10, {}},
        PutBackCase{"ShortSelectionMeansNotSelected", {}, {true}, 10, {0, 1}},
        PutBackCase{"PositionsTheOldFileLacksKeepTheNewResult", {3}, {}, 5, {2, 5, 6, 7, 8, 9}},
        PutBackCase{"NumbersOutOfRangeChooseNothing", {0, 11, -3}, {}, 10, {}}),
    [](const ::testing::TestParamInfo<PutBackCase>& info) { return info.param.name; });

// Loaded files share their compound entries: the put-back in one of them leaves the others,
// and what they save, as they were, and saves the one put back as the old file plus the new
// results that were kept.
TEST(ResultsPutBackTest, APutBackInOneFileLeavesTheFilesSharingItsEntriesAlone) {
    TQuant_RsltFile_MemMap oldImage;
    Fill(oldImage, kIstds, 0);
    TQuant_RsltFile_MemMap newImage;
    Fill(newImage, kIstds, 1000);
    const std::vector<std::uint8_t> oldBytes = oldImage.SaveToMemory();
    const std::vector<std::uint8_t> newBytes = newImage.SaveToMemory();

    TQuant_CpndEntryPool pool;
    auto load = [&pool](const std::vector<std::uint8_t>& bytes) {
        auto m = std::make_unique<TQuant_RsltFile_MemMap>("VOC.res");
        m->entryPool = &pool;
        m->LoadFromMemory(bytes);
        return m;
    };
    const auto before = load(oldBytes);
    const auto after = load(newBytes);
    const auto neighbour = load(newBytes);
    ASSERT_TRUE(after->mainResults[1]->dbEntry.SharesWith(neighbour->mainResults[1]->dbEntry));

    const TResultRecordCopies old = CopyResultRecords(*before);
    EXPECT_EQ(PutBackUnchosenResults(*after, old, {3}, {}), 8);
    EXPECT_EQ(NewOnes(*after), (std::set<int>{2, 6}));
    for (std::size_t i = 0; i < after->mainResults.size(); ++i) {
        const TQuant_RsltFile_Rec& r = *after->mainResults[i];
        if (kIstds[i] >= 0) {
            EXPECT_EQ(r.dbEntry->istd->compound_name, "C" + std::to_string(kIstds[i] + 1)) << i;
        } else {
            EXPECT_EQ(r.dbEntry->istd, nullptr) << i;
        }
    }
    EXPECT_EQ(neighbour->SaveToMemory(), newBytes);
    EXPECT_EQ(before->SaveToMemory(), oldBytes);
    // The entries are the same in both files, so what was put back differs from the old file
    // only in the results of the two compounds that kept their new ones.
    TQuant_RsltFile_MemMap expected;
    Fill(expected, kIstds, 0);
    for (std::size_t i : {2u, 6u}) {
        expected.mainResults[i]->rslt = newImage.mainResults[i]->rslt;
    }
    expected.SetIstds();
    EXPECT_EQ(after->SaveToMemory(), expected.SaveToMemory());
}

TEST(ResultsPutBackTest, AnOldRecordNamingAMissingIstdIsReportedNotLinked) {
    TQuant_RsltFile_MemMap before;
    Fill(before, {-1, -1, -1}, 0);
    before.mainResults[1]->rslt.istdCpndLocation = 5; // as an older, longer method had it
    const TResultRecordCopies old = CopyResultRecords(before);
    TQuant_RsltFile_MemMap after;
    after.fileName = "VOC.res";
    Fill(after, {-1, -1, -1}, 1000);
    EXPECT_THROW(PutBackUnchosenResults(after, old, {1}, {}), ReadError);
}

} // namespace
} // namespace sorvane
