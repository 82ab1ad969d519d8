// SPDX-License-Identifier: MIT
#include "model/DataFileList.h"
#include "datafolder/Log.h"
#include "model/DataFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {
namespace {

// Orders data files by a number per (file name, compound); counts its comparisons.
class KeyColumn : public TSortColumn {
  public:
    std::map<std::pair<std::string, int>, double> keys;
    mutable int comparisons = 0;
    mutable int lastCompound = -100;

    int Compare(TDataFile& left, TDataFile& right, int iCompound) const override {
        ++comparisons;
        lastCompound = iCompound;
        const double d = keys.at({left.FileName, iCompound}) - keys.at({right.FileName, iCompound});
        return d > 0 ? 1 : (d < 0 ? -1 : 0);
    }
};

// The same order through sort keys: each file's value is to be taken once per sort.
class KeyedColumn : public KeyColumn {
  public:
    mutable int keysTaken = 0;

    bool SortKey(TDataFile& dataFile, int iCompound, TSortKey& key) const override {
        ++keysTaken;
        key.Number = keys.at({dataFile.FileName, iCompound});
        return true;
    }
    int CompareKeys(const TSortKey& left, const TSortKey& right) const override {
        const double d = left.Number - right.Number;
        return d > 0 ? 1 : (d < 0 ? -1 : 0);
    }
};

class DataFileListTest : public ::testing::Test {
  protected:
    TDataFile* Make(const std::string& name) {
        files_.push_back(std::make_unique<TDataFile>(name, nullptr, log_));
        list_.Add(files_.back().get());
        return files_.back().get();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TDataFile* f : list_) {
            names.push_back(f->FileName);
        }
        return names;
    }

    TLog log_;
    std::vector<std::unique_ptr<TDataFile>> files_;
    TDataFileList list_;
};

TEST_F(DataFileListTest, FindAndContainsCompareNamesIgnoringCase) {
    Make("/d/A.D");
    Make("/d/b.D");
    Make("/d/B.d"); // a second entry with the same key: Find returns the first
    int index = -7;
    EXPECT_TRUE(list_.Find("/D/a.d", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(list_.Find("/d/b.d", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list_.Find("/d/c.D", index));
    EXPECT_EQ(index, -1);

    TLog log;
    TDataFile other("/D/B.D", nullptr, log);
    TDataFile stranger("/d/C.D", nullptr, log);
    EXPECT_TRUE(list_.Contains(other));
    EXPECT_FALSE(list_.Contains(stranger));
}

TEST_F(DataFileListTest, NewListHasNoSortMemory) {
    EXPECT_EQ(list_.SortColumn, nullptr);
    EXPECT_EQ(list_.SortCompound, -4);
}

TEST_F(DataFileListTest, ThreeEqualKeysBeforeASmallerOneEndSecondThirdFirst) {
    KeyColumn key;
    for (const char* name : {"A", "B", "C", "D"}) {
        Make(name);
        key.keys[{name, 0}] = std::string(name) == "D" ? 1 : 5;
    }
    list_.Sort(&key, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"D", "B", "C", "A"}));
}

TEST_F(DataFileListTest, ExchangeSortOrdersAndRemembersItsKey) {
    KeyColumn key;
    const std::vector<std::pair<std::string, std::vector<double>>> table = {
        // name, key for compound 0, key for compound 1
        {"A", {3, 1}},
        {"B", {1, 2}},
        {"C", {2, 3}}};
    for (const auto& [name, k] : table) {
        Make(name);
        key.keys[{name, 0}] = k[0];
        key.keys[{name, 1}] = k[1];
    }
    list_.Sort(&key, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(list_.SortColumn, &key);
    EXPECT_EQ(list_.SortCompound, 0);

    // The same key again does nothing, even though the values now say otherwise.
    key.keys[{"B", 0}] = 9;
    key.comparisons = 0;
    list_.Sort(&key, 0);
    EXPECT_EQ(key.comparisons, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));

    // Another compound of the same column sorts again.
    list_.Sort(&key, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list_.SortCompound, 1);

    // No column: nothing happens and the memory stays.
    list_.Sort(static_cast<const TSortColumn*>(nullptr), 0);
    EXPECT_EQ(list_.SortColumn, &key);
    EXPECT_EQ(list_.SortCompound, 1);
}

TEST_F(DataFileListTest, SortByColumnTypeUsesTheLookupWithCompoundMinusOne) {
    KeyColumn key;
    for (const auto& [name, k] : std::vector<std::pair<std::string, double>>{{"A", 2}, {"B", 1}}) {
        Make(name);
        key.keys[{name, -1}] = k;
    }
    list_.Sort(TGridColumnType::gcAcqTime); // no lookup: nothing
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    std::vector<TGridColumnType> asked;
    list_.ColumnLookup = [&](TGridColumnType type) -> TSortColumn* {
        asked.push_back(type);
        return type == TGridColumnType::gcSampleName ? &key : nullptr;
    };
    list_.Sort(TGridColumnType::gcAcqTime); // the catalogue has no such column: nothing
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list_.SortColumn, nullptr);

    list_.Sort(TGridColumnType::gcSampleName);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(key.lastCompound, -1);
    EXPECT_EQ(list_.SortCompound, -1);
    EXPECT_EQ(asked, (std::vector<TGridColumnType>{TGridColumnType::gcAcqTime,
                                                   TGridColumnType::gcSampleName}));
}

TEST_F(DataFileListTest, SortKeysGiveTheExchangeOrderOfCompareTakingEachValueOnce) {
    // Ties in several places: an exchange sort leaves equal keys in an order of its own, which
    // keys that do not move with their files would change.
    const std::vector<double> values = {5, 1, 5, 3, 1, 5, 2, 3, 4, 1};
    KeyColumn plain;
    KeyedColumn keyed;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string name = "F" + std::to_string(i);
        Make(name);
        plain.keys[{name, 2}] = values[i];
        keyed.keys[{name, 2}] = values[i];
    }
    TDataFileList byCompare = list_;
    byCompare.Sort(&plain, 2);
    list_.Sort(&keyed, 2);

    EXPECT_EQ(list_.Items(), byCompare.Items());
    EXPECT_EQ(keyed.keysTaken, static_cast<int>(values.size()));
    EXPECT_EQ(keyed.comparisons, 0);
}

TEST_F(DataFileListTest, ClearDataSelectionClearsEveryMark) {
    Make("A")->Selected = true;
    Make("B")->Selected = true;
    list_.ClearDataSelection();
    for (const TDataFile* f : list_) {
        EXPECT_FALSE(f->Selected) << f->FileName;
    }
}

} // namespace
} // namespace sorvane
