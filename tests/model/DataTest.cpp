// SPDX-License-Identifier: MIT
#include "model/Data.h"
#include "datafolder/Log.h"
#include "fixtures/DataFolderWriter.h"
#include "model/AcqTimeSortColumn.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using fixtures::MethodSpec;
using fixtures::SampleSpec;
using fixtures::WriteDataFolder;
using fixtures::WriteMethod;

// Checks TData, the set of sample folders chosen by a batch file or by the " all data " entry,
// against folders written for each test. Folder writes a sample, Open builds a set on the shared
// cache_, and Refresh then picks the folders, loads them and sorts them by acquisition time.
// AcqTimeText turns a minute from 0 to 59 into that time, so the minute passed to Folder decides a
// sample's place in the set. Open writes the method on its first call, so a test that needs
// another method later has to write it itself.
std::string AcqTimeText(int minute) {
    // The text takes 19 characters and the terminator for a two-digit minute, well within the 32.
    char text[32];
    std::snprintf(text, sizeof text, "05 Mar 20  08:%02d am", minute);
    return text;
}

class DataTest : public ::testing::Test {
  protected:
    // The minute replaces any acquisition time already in desc. Since desc is a copy, the caller's
    // specification stays as it was.
    std::string Folder(const std::string& name, int minute = 0, SampleSpec desc = {}) {
        desc.acqTime = AcqTimeText(minute);
        return WriteDataFolder(scratch_.str(), name, desc);
    }
    // The method argument counts only while method_ is empty, that is on the first call in a test.
    // Later calls reuse the method on disk, including any damage or change a test has made to it.
    std::unique_ptr<TData> Open(const std::string& entry, const MethodSpec& method = {}) {
        if (method_.empty()) {
            method_ = WriteMethod(scratch_.str(), "VOC.M", method);
        }
        // The set receives a pointer to compoundNames_ and writes the names there, so it must not
        // outlive the fixture. The tests keep it in a local variable.
        return std::make_unique<TData>(
            scratch_ / entry, method_, cache_,
            TColumnModelLink{&compoundNames_, TAcqTimeSortColumn::Lookup()});
    }
    // Gives the last path part of each file in the order of the set, so it serves to check both
    // content and sorting.
    static std::vector<std::string> Names(const TData& data) {
        std::vector<std::string> names;
        for (const TDataFile* f : data) {
            names.push_back(fs::path(f->FileName).filename().string());
        }
        return names;
    }
    // For tests in which the order is not settled, such as folders that share one acquisition
    // time.
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    test::ScratchDir scratch_;
    TLog log_;
    TDataCache cache_{log_};
    std::string method_;
    std::vector<std::string> compoundNames_;
};

// The paths do not exist, which shows that splitting works on the text alone. The entry name is
// recognised in capitals too, with its surrounding spaces.
TEST_F(DataTest, CreateSplitsThePathsAndReadsNothing) {
    platform::ResetFileAccessCounts();
    TData data("/x/run 1/Batch A.svb", "/m/VOC.M", cache_);
    EXPECT_EQ(data.DataPath, "/x/run 1");
    EXPECT_EQ(data.Batch, "Batch A.svb");
    EXPECT_EQ(data.MethodBaseName, "VOC");
    EXPECT_FALSE(data.IsAllData());
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u);
    EXPECT_TRUE(TData("/x/run 1/ ALL DATA ", "/m/VOC.M", cache_).IsAllData());
}

TEST_F(DataTest, BatchFileLinesSelectFoldersByWholeNameIgnoringCase) {
    for (const char* name : {"SAMPLE01.D", "SAMPLE02.D", "BLANK.D"}) {
        Folder(name);
    }
    struct Case {
        std::string batchText; // empty: no batch file
        std::vector<std::string> selected;
    };
    // A line must match the whole folder name except for case: the trailing space in the second
    // text already prevents a match. Naming SAMPLE02.D twice selects it once, a line end without a
    // carriage return is accepted, and a last line needs no line end. MISSING.D has no folder and
    // is passed over. The results carry the spelling of the folder, not of the line.
    const Case cases[] = {
        {"sample01.d\r\n", {"SAMPLE01.D"}},
        {"SAMPLE01.D \r\n", {}},
        {"SAMPLE01.D\r\nsample02.d\r\nsample02.D\r\n", {"SAMPLE01.D", "SAMPLE02.D"}},
        {"BLANK.D\nMISSING.D", {"BLANK.D"}},
        {"", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string batch = "b" + std::to_string(n++) + ".svb";
        // The last case writes nothing, so b4.svb does not exist and the set must come out empty.
        if (!c.batchText.empty()) {
            test::WriteText(scratch_ / batch, c.batchText);
        }
        auto data = Open(batch);
        data->Refresh();
        // These folders all have minute 0, so their order among each other is not part of the
        // check.
        EXPECT_EQ(Sorted(Names(*data)), c.selected) << c.batchText;
    }
    auto all = Open(" all data ");
    all->Refresh();
    EXPECT_EQ(Sorted(Names(*all)),
              (std::vector<std::string>{"BLANK.D", "SAMPLE01.D", "SAMPLE02.D"}));
}

TEST_F(DataTest, RefreshEndsInAcquisitionTimeOrder) {
    // Written in an order that is neither that of the names nor of the times, so the sorted result
    // cannot come from the order of creation.
    const std::vector<std::pair<std::string, int>> folders = {
        {"C.D", 30}, {"A.D", 10}, {"E.D", 50}, {"B.D", 20}, {"D.D", 40}};
    for (const auto& [name, minute] : folders) {
        Folder(name, minute);
    }
    auto data = Open(" all data ");
    data->Refresh();
    EXPECT_EQ(Names(*data), (std::vector<std::string>{"A.D", "B.D", "C.D", "D.D", "E.D"}));
    EXPECT_EQ(data->SortCompound, -1);
    EXPECT_NE(data->SortColumn, nullptr);
    EXPECT_TRUE(data->LoadFailures.empty());
}

TEST_F(DataTest, RunsWithoutAnAcquisitionTimeComeLast) {
    // As the catalogue's "Acquired" column orders a missing time: after every present one.
    for (const auto& [name, minute] : std::vector<std::pair<std::string, int>>{
             {"B.D", 20}, {"NoMs1.D", 5}, {"A.D", 10}, {"NoMs2.D", 1}}) {
        const std::string folder = Folder(name, minute);
        // rfind with position 0 looks only at the start of the name, which makes it a prefix test.
        // DATA.MS holds the acquisition time, so deleting it leaves the run without one. Minutes 5
        // and 1 would otherwise put these two runs first.
        if (name.rfind("NoMs", 0) == 0) {
            fs::remove(fs::path(folder) / "DATA.MS");
        }
    }
    auto data = Open(" all data ");
    data->Refresh();
    const std::vector<std::string> names = Names(*data);
    // Guards the fixed positions used below.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
              (std::vector<std::string>{"A.D", "B.D"}));
    // Which of the two runs without a time comes first is left open.
    EXPECT_EQ(Sorted({names[2], names[3]}), (std::vector<std::string>{"NoMs1.D", "NoMs2.D"}));
}

TEST_F(DataTest, VanishedFoldersLeaveInOneRefreshAndComeBackFromTheCache) {
    for (int i = 0; i < 5; ++i) {
        Folder("S" + std::to_string(i) + ".D", i);
    }
    auto data = Open(" all data ");
    data->Refresh();
    ASSERT_EQ(data->size(), 5u);
    // Minutes 0 to 4 put S2.D at index 2. The pointer is kept to recognise the same object after
    // the folder returns.
    TDataFile* s2 = (*data)[2];

    // Two neighbours vanish together, so a removal loop that steps over the entry after a removed
    // one would leave S2.D behind.
    fs::rename(scratch_.path() / "S1.D", scratch_.path() / "S1.away");
    fs::rename(scratch_.path() / "S2.D", scratch_.path() / "S2.away");
    data->Refresh();
    EXPECT_EQ(Names(*data), (std::vector<std::string>{"S0.D", "S3.D", "S4.D"}));
    // The set has shrunk to three, but the cache keeps all five objects.
    EXPECT_EQ(cache_.size(), 5u);

    fs::rename(scratch_.path() / "S2.away", scratch_.path() / "S2.D");
    data->Refresh();
    EXPECT_EQ(Names(*data), (std::vector<std::string>{"S0.D", "S2.D", "S3.D", "S4.D"}));
    // The returned folder is represented by the object from before, now at index 1 because S1.D is
    // still away. The cache therefore does not grow.
    EXPECT_EQ(data->FindDataFile(s2), 1);
    EXPECT_EQ(cache_.size(), 5u);
}

TEST_F(DataTest, FolderRemovedFromTheBatchLeavesAndShowsInAllData) {
    Folder("A.D", 1);
    Folder("B.D", 2);
    test::WriteText(scratch_ / "x.svb", "A.D\r\nB.D\r\n");
    auto batch = Open("x.svb");
    batch->Refresh();
    EXPECT_EQ(Names(*batch), (std::vector<std::string>{"A.D", "B.D"}));
    test::WriteText(scratch_ / "x.svb", "B.D\r\n");
    batch->Refresh();
    EXPECT_EQ(Names(*batch), (std::vector<std::string>{"B.D"}));
    // The first set is gone before the next one opens, while cache_ lives on with what was loaded.
    // A.D, dropped from the batch, must still turn up in the full set.
    batch.reset();
    auto all = Open(" all data ");
    all->Refresh();
    EXPECT_EQ(Names(*all), (std::vector<std::string>{"A.D", "B.D"}));
}

TEST_F(DataTest, EmptyFolderOrMissingFolderGivesAnEmptySet) {
    // The scratch folder holds just the method at this point, and the second entry lies in a
    // folder that does not exist. Neither is an error, and the compounds are there in both cases
    // because they come from the method.
    for (const char* entry : {" all data ", "no such folder/ all data "}) {
        auto data = Open(entry);
        data->Refresh();
        EXPECT_TRUE(data->empty()) << entry;
        EXPECT_EQ(data->Compound, (std::vector<std::string>{"Benzene", "Toluene"}));
    }
}

TEST_F(DataTest, CompoundsAndLevelsComeFromTheMethod) {
    MethodSpec method;
    method.compounds = {"Benzene", "Toluene", "Xylene"};
    method.levels.clear();
    for (int i = 1; i <= 20; ++i) {
        // Levels 3 and 7 are empty and get dropped, leaving 18 of 20. The later ones move up: L4
        // lands at index 2, L8 at 5 and L20 at 17.
        method.levels.push_back(i == 3 || i == 7 ? "" : "L" + std::to_string(i));
    }
    auto data = Open(" all data ", method);
    data->Refresh();
    EXPECT_EQ(data->Compound, method.compounds);
    EXPECT_EQ(compoundNames_, method.compounds);
    ASSERT_EQ(data->Level.size(), 18u);
    EXPECT_EQ(data->Level[1], "L2");
    EXPECT_EQ(data->Level[2], "L4");
    EXPECT_EQ(data->Level[5], "L8");
    EXPECT_EQ(data->Level[17], "L20");

    // Destroying the set must empty the linked name list, so that it shows no compounds of a
    // closed set.
    data.reset();
    EXPECT_TRUE(compoundNames_.empty());
}

TEST_F(DataTest, DatabaseThatDoesNotLoadLeavesNoCompounds) {
    Folder("A.D");
    auto data = Open(" all data ");
    // Has to come after Open, which writes the good method first.
    test::WriteText(method_ + "/qdb.mth", std::string(100, '\x7f'));
    // A leftover name makes the check meaningful: the list must be cleared, not merely left
    // unfilled.
    compoundNames_ = {"stale"};
    data->Refresh();
    EXPECT_TRUE(data->Compound.empty());
    EXPECT_TRUE(compoundNames_.empty());
    // The sample folder stays in the set even though the method's database is unusable.
    EXPECT_EQ(data->size(), 1u);
}

TEST_F(DataTest, MethodGainingACompoundClearsTheCompoundMarks) {
    Folder("A.D", 1);
    Folder("B.D", 2);
    auto data = Open(" all data ");
    data->Refresh();
    for (TDataFile* f : *data) {
        ASSERT_EQ(f->SelectedCompounds.size(), 2u);
        // Marks the second compound, a place that still exists with three compounds. A plain
        // resize would carry the mark over.
        f->SelectedCompounds[1] = true;
    }
    data->Refresh(); // unchanged method: the marks stay
    EXPECT_TRUE((*data)[0]->SelectedCompounds[1]);

    MethodSpec three;
    three.compounds = {"Benzene", "Toluene", "Xylene"};
    // The same name is used again, so method_ still points to the right folder.
    WriteMethod(scratch_.str(), "VOC.M", three);
    test::ShiftMTime(method_ + "/qdb.mth", 10);
    data->Refresh();
    for (const TDataFile* f : *data) {
        // All marks are dropped when the number of compounds changes, and the list takes the new
        // length.
        EXPECT_EQ(f->SelectedCompounds, std::vector<bool>(3, false)) << f->FileName;
    }
    (*data)[0]->SelectedCompounds = {true};
    // Clearing also repairs the length: a list of one entry comes back with three, one for each
    // compound of the method.
    data->ClearCompoundSelection();
    EXPECT_EQ((*data)[0]->SelectedCompounds, std::vector<bool>(3, false));
}

TEST_F(DataTest, FolderWhoseFilesAreAllCorruptStaysWithItsFailureLines) {
    Folder("GOOD.D", 1);
    const std::string bad = Folder("BAD.D", 2);
    for (const char* f : {"VOC.res", "DATA.MS"}) {
        test::WriteText(bad + "/" + f, std::string(600, '\x7f'));
    }
    // Removed rather than corrupted, so that both kinds of failure occur in one folder.
    fs::remove(bad + "/PRE_POST.INI");
    auto data = Open(" all data ");
    data->Refresh();
    ASSERT_EQ(data->size(), 2u);
    int index = -1;
    // Find puts the position into index, and the set has two entries, so 1 - index below is the
    // other folder.
    ASSERT_TRUE(data->Find(bad, index));
    const TDataFile& file = *(*data)[static_cast<std::size_t>(index)];
    EXPECT_EQ(file.Messages, (std::vector<std::string>{"Failed VOC.res", "Failed PRE_POST.INI",
                                                       "Failed DATA.MS"}));
    EXPECT_TRUE(data->LoadFailures.Contains(file));
    EXPECT_FALSE(data->LoadFailures.Contains(*(*data)[static_cast<std::size_t>(1 - index)]));

    data->Refresh(); // the corrupt files are not read again, the failure stays listed
    EXPECT_TRUE(data->LoadFailures.Contains(file));
}

TEST_F(DataTest, CalibrationCheckComparesWithTheMethod) {
    SampleSpec same;
    SampleSpec other;
    // A calibration differing from the method's calls for requantitation. So does a sample with no
    // results file, as there is nothing to compare.
    other.calibrated = fixtures::kCalibratedB;
    SampleSpec none;
    none.withResults = false;
    Folder("SAME.D", 1, same);
    Folder("OTHER.D", 2, other);
    Folder("NONE.D", 3, none);
    auto data = Open(" all data ");
    data->Refresh();
    // The minutes fix the order, which the indices below rely on.
    ASSERT_EQ(Names(*data), (std::vector<std::string>{"SAME.D", "OTHER.D", "NONE.D"}));
    // A calibration time of zero would make the comparisons say little, so its presence is checked
    // first.
    EXPECT_NE(data->MethodCalibrated(), 0.0);
    EXPECT_FALSE(data->NeedsRequant(*(*data)[0]));
    EXPECT_TRUE(data->NeedsRequant(*(*data)[1]));
    EXPECT_TRUE(data->NeedsRequant(*(*data)[2]));
}

TEST_F(DataTest, AnchorsAndPositions) {
    Folder("A.D", 1);
    Folder("B.D", 2);
    Folder("C.D", 3);
    auto data = Open(" all data ");
    data->Refresh();
    EXPECT_EQ(data->AnchorIndex(), -1);
    (*data)[1]->Anchor = true;
    (*data)[2]->Anchor = true;
    // With two anchors set, the lower index is reported.
    EXPECT_EQ(data->AnchorIndex(), 1);
    data->ClearAnchors();
    EXPECT_EQ(data->AnchorIndex(), -1);
    EXPECT_EQ(data->FindDataFile((*data)[2]), 2);
    // The search goes by object and not by path: a second TDataFile for A.D is not part of the
    // set.
    TDataFile stranger(scratch_ / "A.D", data.get(), log_); // same name, other object
    EXPECT_EQ(data->FindDataFile(&stranger), -1);
}

TEST_F(DataTest, RefreshOfAnUnchangedSetOfHundredsOfFoldersReadsNoFile) {
    constexpr int kFolders = 200;
    for (int i = 0; i < kFolders; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%03d.D", i);
        // The remainder keeps the minute below 60, so several folders share a time and the sort
        // also meets equal keys.
        Folder(name, i % 60);
    }
    auto data = Open(" all data ");
    platform::ResetFileAccessCounts();
    data->Refresh();
    ASSERT_EQ(data->size(), static_cast<std::size_t>(kFolders));
    // The probe sees the readers: results file, PRE_POST.INI and DATA.MS of every folder.
    EXPECT_GE(platform::GetFileAccessCounts().reads, 3u * kFolders);
    ASSERT_TRUE(data->LoadFailures.empty());

    platform::ResetFileAccessCounts();
    data->Refresh();
    // Covers the method's files as well as the samples.
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u);
    // At least 3 * 200 = 600 time queries prove that the folders were checked and not skipped.
    EXPECT_GE(platform::GetFileAccessCounts().timeQueries, 3u * kFolders);
    EXPECT_EQ(data->size(), static_cast<std::size_t>(kFolders));
}

} // namespace
} // namespace sorvane

namespace sorvane {
namespace {

TEST(DataRealFilesTest, RealDataFoldersAgainstAMethodWithoutResultsFiles) {
    SORVANE_REQUIRE_REALDATA(dir);
    TLog log;
    TDataCache cache(log);
    // No compound name list is linked here, so the pointer is null. The base name "method-empty"
    // makes "method-empty.res" the results file looked for in each folder.
    TData data(dir + "/ all data ", dir + "/method-empty.M", cache,
               {nullptr, TAcqTimeSortColumn::Lookup()});
    data.Refresh();
    EXPECT_TRUE(data.Compound.empty());
    ASSERT_EQ(data.size(), 3u);
    TDateTime previous = 0;
    for (const TDataFile* file : data) {
        // DATA.MS and PRE_POST.INI load; no folder holds a results file of this method.
        EXPECT_EQ(file->Messages, std::vector<std::string>{"Failed method-empty.res"})
            << file->FileName;
        // Equal times are allowed; only a step back in time breaks the order.
        EXPECT_GE(DataFileAcqTime(*file), previous) << file->FileName;
        previous = DataFileAcqTime(*file);
        EXPECT_TRUE(data.LoadFailures.Contains(*file)) << file->FileName;
    }
}

} // namespace
} // namespace sorvane
