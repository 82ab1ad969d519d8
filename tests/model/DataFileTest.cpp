// SPDX-License-Identifier: MIT
#include "model/DataFile.h"
#include "datafolder/Log.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "fixtures/DataFolderWriter.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using fixtures::SampleSpec;
using fixtures::WriteDataFolder;
using fixtures::WriteMethod;

// Loads single sample folders through TDataFile::Refresh and checks what it reports, what it reads
// and what it leaves in the object. A test writes a folder below scratch_, fetches its TDataFile
// from cache_ with File, calls Refresh and then looks at Messages, QuantRes, QuantInf or the
// failure list of data_. The set data_ is not refreshed itself here; it supplies the method and
// collects the failures. The file access counters are global, so a test that counts resets them
// right before the Refresh it measures.
class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The method comes first because its path goes into the constructor of data_. The last
        // path part " all data ", spaces included, is an entry name and not a folder that has to
        // exist.
        method_ = WriteMethod(scratch_.str(), "VOC.M", {});
        data_ = std::make_unique<TData>(platform::FromFsPath(scratch_.path() / " all data "),
                                        method_, cache_);
    }
    // The tests hold this reference over several refreshes, so the object has to stay in cache_
    // for the whole test.
    TDataFile& File(const std::string& name) { return *cache_.Get(scratch_ / name, data_.get()); }

    // The order of these members matters. cache_ is built on log_ and data_ on cache_, and
    // destruction runs in reverse, so data_ goes before the cache and log it was given.
    test::ScratchDir scratch_;
    TLog log_;
    TDataCache cache_{log_};
    std::string method_;
    std::unique_ptr<TData> data_;
};

TEST_F(DataFileTest, FailureLinesNameTheFilesThatDidNotLoad) {
    // An empty messages list stands for a successful load, and a null damage leaves the folder as
    // it was written.
    struct Case {
        const char* what;
        SampleSpec desc;
        std::function<void(const std::string& dir)> damage;
        std::vector<std::string> messages;
    };
    SampleSpec onlyDataMs;
    onlyDataMs.withResults = false;
    onlyDataMs.withPrePost = false;
    SampleSpec noDataMs;
    noDataMs.withDataMs = false;
    // Builds a damage function for one file. The inner lambda copies the name because it is called
    // after garbage has returned. Writing also creates the file if it is absent, which is how
    // DATASIM.MS comes into being here.
    const auto garbage = [](const std::string& file) {
        return [file](const std::string& dir) {
            test::WriteText(dir + "/" + file, std::string(700, '\x7f'));
        };
    };
    // Failure lines come in a fixed order: results, PRE_POST.INI, DATA.MS, DATASIM.MS. A corrupt
    // DATASIM.MS is a failure although a missing one is not. In the last case PRE_POST.INI stays
    // intact, so three lines are expected and not four.
    const Case cases[] = {
        {"complete", {}, nullptr, {}},
        {"only DATA.MS", onlyDataMs, nullptr, {"Failed VOC.res", "Failed PRE_POST.INI"}},
        {"no DATA.MS", noDataMs, nullptr, {"Failed DATA.MS"}},
        {"corrupt results", {}, garbage("VOC.res"), {"Failed VOC.res"}},
        {"corrupt DATA.MS", {}, garbage("DATA.MS"), {"Failed DATA.MS"}},
        {"corrupt DATASIM.MS", {}, garbage("DATASIM.MS"), {"Failed DATASIM.MS"}},
        {"everything corrupt",
         {},
         [&](const std::string& dir) {
             for (const char* f : {"VOC.res", "DATA.MS", "DATASIM.MS"}) {
                 garbage(f)(dir);
             }
         },
         {"Failed VOC.res", "Failed DATA.MS", "Failed DATASIM.MS"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name per case, S0.D to S6.D, gives each case its own cache entry, so nothing
        // loaded for one case can answer for the next.
        const std::string name = "S" + std::to_string(n++) + ".D";
        const std::string dir = WriteDataFolder(scratch_.str(), name, c.desc);
        // Calling an empty std::function throws, hence the test for null.
        if (c.damage) {
            c.damage(dir);
        }
        TDataFile& file = File(name);
        // The return value, the messages and the failure list must agree: true, no lines and not
        // listed, or false, lines and listed.
        EXPECT_EQ(file.Refresh(), c.messages.empty()) << c.what;
        EXPECT_EQ(file.Messages, c.messages) << c.what;
        EXPECT_EQ(data_->LoadFailures.Contains(file), !c.messages.empty()) << c.what;
    }
}

TEST_F(DataFileTest, MissingOptionalFilesAreNoFailure) {
    // No .inf, no DATASIM.MS, no KOVATS.MAC.
    WriteDataFolder(scratch_.str(), "S.D");
    TDataFile& file = File("S.D");
    EXPECT_TRUE(file.Refresh());
    EXPECT_TRUE(file.Messages.empty());

    // The missing comment file loads empty on every refresh without being read; it is read as
    // soon as it appears, and empty again once it is gone.
    platform::ResetFileAccessCounts();
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u);
    // An absent comment file still yields an object to query. The test stops here if it is null,
    // since the following lines dereference it.
    ASSERT_NE(file.QuantInf->mem(), nullptr);
    EXPECT_FALSE(file.QuantInf->mem()->SectionExists("Review"));
    const std::string inf = file.QuantInf->FileName();
    test::WriteText(inf, "[Review]\r\nComment=seen\r\n");
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(file.QuantInf->mem()->ReadString("Review", "Comment", ""), "seen");
    // Removing the file must also drop the text read from it, so the section seen a moment ago may
    // not survive the next refresh.
    fs::remove(inf);
    EXPECT_TRUE(file.Refresh());
    EXPECT_FALSE(file.QuantInf->mem()->SectionExists("Review"));
    EXPECT_TRUE(file.Messages.empty());
}

TEST_F(DataFileTest, RepairedFileLeavesTheLoadFailureList) {
    SampleSpec desc;
    desc.withPrePost = false;
    const std::string dir = WriteDataFolder(scratch_.str(), "S.D", desc);
    TDataFile& file = File("S.D");
    EXPECT_FALSE(file.Refresh());
    EXPECT_FALSE(file.Refresh()); // retried: a missing file is tried on every refresh
    // Two failed refreshes in a row list the file once, not twice.
    EXPECT_EQ(data_->LoadFailures.size(), 1u);

    // A section without any level key is enough for the file to count as loaded.
    test::WriteText(dir + "/PRE_POST.INI", "[Sequence]\r\n");
    EXPECT_TRUE(file.Refresh());
    EXPECT_TRUE(file.Messages.empty());
    EXPECT_EQ(data_->LoadFailures.size(), 0u);
}

TEST_F(DataFileTest, LevelIdWinsOverLevelUnderscoreId) {
    struct Case {
        std::string prePost;
        std::string level;
        int index;
    };
    // The index is the zero-based place among the level identifiers of the default results file:
    // "2" is at 1, "3" at 2 and the first empty one at 3. The order of the two keys does not
    // matter, and a LevelId that is present but empty still beats Level_ID=2. An unknown level
    // such as "9" keeps its text and gets -1.
    const Case cases[] = {
        {"[Sequence]\r\nLevel_ID=2\r\n", "2", 1},
        {"[Sequence]\r\nLevel_ID=2\r\nLevelId=3\r\n", "3", 2},
        {"[Sequence]\r\nLevelId=3\r\nLevel_ID=2\r\n", "3", 2},
        {"[Sequence]\r\nLevelId=2\r\n", "2", 1},
        {"[Sequence]\r\nLevel_ID=2\r\nLevelId=\r\n", "", 3}, // matches the first empty id
        {"[Other]\r\nLevelId=2\r\n", "", 3},
        {"[Sequence]\r\nLevelId=9\r\n", "9", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SampleSpec desc;
        desc.prePost = c.prePost;
        const std::string name = "L" + std::to_string(n++) + ".D";
        WriteDataFolder(scratch_.str(), name, desc);
        TDataFile& file = File(name);
        // Holds for the unknown level too: finding no match is not a load failure.
        ASSERT_TRUE(file.Refresh()) << c.prePost;
        EXPECT_EQ(file.QuantRes->obj().SampleLevel, c.level) << c.prePost;
        EXPECT_EQ(file.QuantRes->obj().SampleLevelIndex, c.index) << c.prePost;
    }
}

TEST_F(DataFileTest, UnchangedFolderIsRefreshedWithoutReadingAndAChangedFileIsReadAgain) {
    const std::string dir = WriteDataFolder(scratch_.str(), "S.D");
    TDataFile& file = File("S.D");
    ASSERT_TRUE(file.Refresh());

    platform::ResetFileAccessCounts();
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u);
    // Kept as the baseline for the refresh after the change below.
    const std::uint64_t unchangedQueries = platform::GetFileAccessCounts().timeQueries;
    // Shows that the files were looked at, so the zero reads above do not come from a refresh that
    // did nothing.
    EXPECT_GT(unchangedQueries, 0u);

    // The time query that finds the change is the time recorded for the read: no second one.
    test::ShiftMTime(dir + "/PRE_POST.INI", 5);
    platform::ResetFileAccessCounts();
    EXPECT_TRUE(file.Refresh());
    // One read means that just the touched file was loaded again. Its content is the same as
    // before, so the changed time alone triggers the read.
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 1u);
    EXPECT_EQ(platform::GetFileAccessCounts().timeQueries, unchangedQueries);
    platform::ResetFileAccessCounts();
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u) << "the recorded time is the file's";
}

TEST_F(DataFileTest, UnchangedRefreshQueriesEachWatchedFileOnce) {
    // One time query per watched file, whether it exists or not: a missing comment file (which
    // is optional) is told by its query and loads empty without another.
    // A missing required file fails again on every refresh (its load asks once more), and is
    // never read.
    struct Case {
        const char* what;
        std::vector<std::string> extraFiles;
        std::uint64_t timeQueries;
        std::uint64_t kindQueries;
        bool withoutPrePost = false;
    };
    // Six fits the three required files, VOC.res, PRE_POST.INI and DATA.MS, plus the three
    // optional ones of the second case. With PRE_POST.INI missing, its load adds one time query, 6
    // + 1 = 7, and one kind query.
    const Case cases[] = {
        {"required files only", {}, 6, 0},
        {"every file present", {"VOC.inf", "DATASIM.MS", "KOVATS.MAC"}, 6, 0},
        {"PRE_POST.INI missing", {}, 7, 1, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Q" + std::to_string(n++) + ".D";
        const std::string dir = WriteDataFolder(scratch_.str(), name);
        for (const std::string& extra : c.extraFiles) {
            if (extra == "DATASIM.MS") {
                // DATASIM.MS needs content that loads, since a corrupt one makes Refresh fail. A
                // copy of the folder's own DATA.MS provides it.
                fs::copy_file(dir + "/DATA.MS", dir + "/DATASIM.MS");
            } else {
                test::WriteText(dir + "/" + extra, "[Section]\r\nKey=1\r\n");
            }
        }
        if (c.withoutPrePost) {
            fs::remove(dir + "/PRE_POST.INI");
        }
        TDataFile& file = File(name);
        // The first refresh does the reading and is left out of the count by the reset that
        // follows.
        ASSERT_EQ(file.Refresh(), !c.withoutPrePost) << c.what;
        platform::ResetFileAccessCounts();
        EXPECT_EQ(file.Refresh(), !c.withoutPrePost) << c.what;
        const platform::FileAccessCounts counts = platform::GetFileAccessCounts();
        EXPECT_EQ(counts.reads, 0u) << c.what;
        EXPECT_EQ(counts.timeQueries, c.timeQueries) << c.what;
        EXPECT_EQ(counts.kindQueries, c.kindQueries) << c.what;
    }
}

TEST_F(DataFileTest, SampleLevelReachesTheResultsAgainAfterEitherFileIsRead) {
    const std::string dir = WriteDataFolder(scratch_.str(), "S.D");
    TDataFile& file = File("S.D");
    ASSERT_TRUE(file.Refresh());
    ASSERT_EQ(file.QuantRes->obj().SampleLevel, "1");

    struct Step {
        const char* what;
        std::function<void()> change;
        std::string level;
        int index;
    };
    // The steps build on each other. Level "3" from the second step has to survive the later two,
    // in which PRE_POST.INI is not touched.
    const Step steps[] = {
        {"nothing changed", [] {}, "1", 0},
        {"PRE_POST.INI names another level",
         [&] {
             test::WriteText(dir + "/PRE_POST.INI", "[Sequence]\r\nLevelId=3\r\n");
             test::ShiftMTime(dir + "/PRE_POST.INI", 5);
         },
         "3", 2},
        // The level is looked up again among the new file's level identifiers.
        {"results file rewritten with other levels",
         [&] {
             SampleSpec reordered;
             // Level "3" moves from place 2 to place 0, so an index kept from the previous results
             // file would be wrong.
             reordered.levels = {"3", "1", "2"};
             test::WriteBytes(dir + "/VOC.res", fixtures::ResultsFileBytes(reordered));
             // Moves the time on explicitly, as a quick rewrite could otherwise end up with the
             // time already recorded.
             test::ShiftMTime(dir + "/VOC.res", 5);
         },
         "3", 0},
        {"results file bound anew", [&] { file.BindMethod("VOC"); }, "3", 0},
    };
    for (const Step& s : steps) {
        s.change();
        // Stops at the first failing step, because the later ones start from its state.
        ASSERT_TRUE(file.Refresh()) << s.what;
        EXPECT_EQ(file.QuantRes->obj().SampleLevel, s.level) << s.what;
        EXPECT_EQ(file.QuantRes->obj().SampleLevelIndex, s.index) << s.what;
    }
}

TEST_F(DataFileTest, RefreshWithoutDataSetKeepsItsMarks) {
    WriteDataFolder(scratch_.str(), "S.D");
    TDataFile file(scratch_ / "S.D", nullptr, log_);
    // Without a data set there is no compound list to size the marks by, so the three entries must
    // stay.
    file.SelectedCompounds = {true, false, true};
    EXPECT_FALSE(file.Refresh()); // no method: it binds ".res", which does not exist
    EXPECT_EQ(file.Messages, std::vector<std::string>{"Failed .res"});
    EXPECT_EQ(file.SelectedCompounds.size(), 3u);
}

} // namespace
} // namespace sorvane
