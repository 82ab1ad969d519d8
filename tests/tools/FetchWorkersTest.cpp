// SPDX-License-Identifier: MIT
// Opening and refreshing a data set with worker threads that fetch its files ahead gives what the
// folder-by-folder load gives: the same files in the same order, the same failure lines and log
// lines, the same cell texts.  A refresh stopped between data folders leaves every data file read
// whole or not at all, and a set of 50 folders or more reports its progress.
#include "columns/ModelLink.h"
#include "demo/DemoGenerator.h"

#include "columns/Columns.h"
#include "columns/DataGridText.h"
#include "datafolder/Log.h"
#include "datafolder/XFDataMs.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace sorvane::demo {
namespace {

namespace fs = std::filesystem;

// Everything a user can see of an opened set, log lines without their times.
struct Seen {
    std::vector<std::string> files;
    std::vector<std::vector<std::string>> messages;
    std::vector<std::string> failures;
    std::vector<std::string> log;
    std::vector<std::vector<std::string>> cells;
    bool operator==(const Seen&) const = default;
};

std::string Untimed(const std::string& line) {
    const auto tab = line.find('\t');
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

// One data set refreshed `refreshes` times with `workers` fetch workers; `between` runs before
// every refresh after the first (to change files on disk).
Seen Open(const DemoSetPaths& paths, const std::string& dataSet, std::size_t workers,
          int refreshes = 1, const std::function<void()>& between = {}) {
    TLog log;
    TDataCache cache(log);
    TColumns columns;
    EXPECT_TRUE(columns.LoadFromFile(paths.settings + "/Default.col"));
    const TColumnModelLink link = ModelLinkOf(columns);
    TData data(dataSet, paths.method, cache, link);
    data.FetchWorkers = workers;
    Seen seen;
    for (int i = 0; i < refreshes; ++i) {
        if (i > 0 && between) {
            between();
        }
        EXPECT_TRUE(data.Refresh());
    }
    for (const TDataFile* file : data) {
        seen.files.push_back(file->FileName);
        seen.messages.push_back(file->Messages);
    }
    for (const TDataFile* file : data.LoadFailures) {
        seen.failures.push_back(file->FileName);
    }
    for (const std::string& line : log.Lines()) {
        seen.log.push_back(Untimed(line));
    }
    seen.cells = BuildDataGridText(columns, data).Rows;
    return seen;
}

void Truncate(const std::string& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

// Damage of several kinds, each in a different data folder.
void Damage(const DemoSetPaths& paths) {
    const std::string& a = paths.folders.at(2);
    Truncate(a + "/VOCPAH.res", 100);                // a results file cut short
    Truncate(paths.folders.at(4) + "/DATA.MS", 300); // shorter than its header
    fs::remove(paths.folders.at(6) + "/DATA.MS");
    fs::remove(paths.folders.at(8) + "/PRE_POST.INI");
    fs::create_directory(paths.folders.at(10) + "/KOVATS.MAC"); // a folder where a file belongs
    std::ofstream(paths.folders.at(12) + "/DATASIM.MS", std::ios::binary) << "not an MS file";
}

// Rewrites (touches) a file with the same bytes and a new time.
void Touch(const std::string& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

TEST(FetchWorkersTest, SeveralWorkersSeeWhatOneSees) {
    test::ScratchDir dir;
    const DemoSetPaths paths = GenerateDemoSet(dir.str(), {});
    test::ScratchDir damagedDir;
    const DemoSetPaths damaged = GenerateDemoSet(damagedDir.str(), {});
    Damage(damaged);
    const auto touchSome = [&] {
        Touch(paths.folders.at(3) + "/VOCPAH.res");
        Touch(paths.folders.at(5) + "/DATA.MS");
        Touch(paths.folders.at(7) + "/PRE_POST.INI");
    };
    struct Case {
        const char* name;
        const DemoSetPaths* paths;
        std::string dataSet;
        int refreshes;
        std::function<void()> between;
    };
    const std::vector<Case> cases = {
        {"demo set", &paths, AllDataPath(paths.data), 1, {}},
        {"demo set refreshed unchanged", &paths, AllDataPath(paths.data), 2, {}},
        {"demo set refreshed after changes", &paths, AllDataPath(paths.data), 2, touchSome},
        {"set with damaged files", &damaged, AllDataPath(damaged.data), 1, {}},
        {"set with damaged files refreshed", &damaged, AllDataPath(damaged.data), 2, {}},
        {"batch", &paths, paths.batch, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen one = Open(*c.paths, c.dataSet, 1, c.refreshes, c.between);
        for (std::size_t workers : {2u, 8u}) {
            SCOPED_TRACE(workers);
            const Seen several = Open(*c.paths, c.dataSet, workers, c.refreshes, c.between);
            EXPECT_EQ(several.files, one.files);
            EXPECT_EQ(several.messages, one.messages);
            EXPECT_EQ(several.failures, one.failures);
            EXPECT_EQ(several.log, one.log);
            EXPECT_EQ(several.cells, one.cells);
        }
        EXPECT_FALSE(one.files.empty());
    }
    // The damage shows: the comparison above is not between two empty failure lists.
    const Seen seen = Open(damaged, AllDataPath(damaged.data), 8);
    EXPECT_GE(seen.failures.size(), 6u);
}

// Whether the results file and DATA.MS of the data file were loaded `loads` times (the missing
// optional files are tried on every refresh, so they do not count).
bool LoadedTimes(const TDataFile& file, std::uint64_t loads) {
    return file.QuantRes->LoadCount() == loads && file.DataMs->LoadCount() == loads;
}

TEST(FetchWorkersTest, StoppedRefreshLeavesNoDataFileHalfRead) {
    test::ScratchDir dir;
    const DemoSetPaths paths = GenerateDemoSet(dir.str(), {});
    for (std::size_t workers : {1u, 8u}) {
        SCOPED_TRACE(workers);
        TLog log;
        TDataCache cache(log);
        TData data(AllDataPath(paths.data), paths.method, cache);
        data.FetchWorkers = workers;
        // Stopped before the eighth folder of the first open: the folders not reached are new to
        // the set and leave it, unread.
        std::size_t asked = 0;
        TRefreshControl stopAt7;
        stopAt7.Cancel = [&] { return ++asked > 7; };
        EXPECT_FALSE(data.Refresh(stopAt7));
        ASSERT_EQ(data.size(), 7u);
        for (const TDataFile* file : data) {
            EXPECT_TRUE(LoadedTimes(*file, 1)) << file->FileName;
        }
        for (const TDataFile* file : cache) {
            if (data.FindDataFile(file) < 0) {
                EXPECT_TRUE(LoadedTimes(*file, 0)) << file->FileName;
            }
        }
        // The next whole refresh reads the rest and only the rest.
        EXPECT_TRUE(data.Refresh());
        ASSERT_EQ(data.size(), paths.folders.size());
        for (const TDataFile* file : data) {
            EXPECT_TRUE(LoadedTimes(*file, 1)) << file->FileName;
        }
        // Every results file and DATA.MS changes; a refresh stopped after five folders reads
        // five folders again, whole, and leaves the others as they were, failures included.
        for (const std::string& folder : paths.folders) {
            Touch(folder + "/VOCPAH.res");
            Touch(folder + "/DATA.MS");
        }
        const std::size_t failuresBefore = data.LoadFailures.size();
        asked = 0;
        TRefreshControl stopAt5;
        stopAt5.Cancel = [&] { return ++asked > 5; };
        EXPECT_FALSE(data.Refresh(stopAt5));
        ASSERT_EQ(data.size(), paths.folders.size());
        std::size_t reread = 0;
        for (const TDataFile* file : data) {
            const bool again = file->QuantRes->LoadCount() == 2;
            EXPECT_EQ(file->DataMs->LoadCount(), again ? 2u : 1u) << file->FileName;
            reread += again ? 1 : 0;
        }
        EXPECT_EQ(reread, 5u);
        EXPECT_EQ(data.LoadFailures.size() > 0, failuresBefore > 0);
    }
}

TEST(FetchWorkersTest, ProgressFromFiftyDataFolders) {
    test::ScratchDir dir;
    DemoOptions options;
    options.samples = 50;
    const DemoSetPaths paths = GenerateDemoSet(dir.str(), options);
    ASSERT_EQ(paths.folders.size(), 50u);
    TLog log;
    TDataCache cache(log);
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    TRefreshControl control;
    control.Progress = [&](std::size_t done, std::size_t total) {
        calls.emplace_back(done, total);
    };

    TData all(AllDataPath(paths.data), paths.method, cache);
    EXPECT_TRUE(all.Refresh(control));
    ASSERT_EQ(calls.size(), 51u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], std::make_pair(i, std::size_t{50}));
    }
    // The batch holds fewer than 50 folders: no progress.
    calls.clear();
    TData batch(paths.batch, paths.method, cache);
    EXPECT_TRUE(batch.Refresh(control));
    EXPECT_LT(batch.size(), 50u);
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace sorvane::demo
