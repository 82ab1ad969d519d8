// SPDX-License-Identifier: MIT
#include "model/DataCache.h"
#include "datafolder/Log.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "fixtures/DataFolderWriter.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using fixtures::SampleSpec;
using fixtures::WriteDataFolder;
using fixtures::WriteMethod;

// The log lines without their time stamps.
std::vector<std::string> Texts(const TLog& log) {
    std::vector<std::string> texts;
    for (const std::string& line : log.Lines()) {
        // The stamp ends at the first tab; a line without one is kept whole.
        const auto tab = line.find('\t');
        texts.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return texts;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length test must come first: the sizes are unsigned, so a tail longer than the text
    // would make the subtraction wrap to a huge offset.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DataCacheTest, OneEntryPerFolderWhateverTheLetterCase) {
    test::ScratchDir scratch;
    TLog log;
    TDataCache cache(log);
    TData data(scratch / " all data ", WriteMethod(scratch.str(), "VOC.M", {}), cache);
    const std::string lower = scratch / "a.D";
    const std::string upper = scratch / "A.d";

    TDataFile* first = cache.Get(lower, &data);
    // Neither folder exists on disk, so the match rests on the path text alone. The entry keeps
    // the spelling of the first request, while the log shows the one asked for each time.
    TDataFile* second = cache.Get(upper, &data);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(first->FileName, lower);
    EXPECT_EQ(first->Data, &data);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"Added to cache: " + lower,
                                                    "Retrieved from cache: " + upper}));
}

TEST(DataCacheTest, AnotherMethodRebindsResultsAndInfoFilesAndRefreshes) {
    test::ScratchDir scratch;
    TLog log;
    TDataCache cache(log);
    const std::string methodA = WriteMethod(scratch.str(), "A.M", {});
    const std::string methodB = WriteMethod(scratch.str(), "B.M", {});
    SampleSpec desc;
    desc.methodBaseName = "A";
    const std::string dir = WriteDataFolder(scratch.str(), "S.D", desc);
    desc.methodBaseName = "B";
    desc.compounds = 3;
    // Written into the same folder a second time, so S.D holds A.res with two compounds and B.res
    // with three. The differing counts show below which results are loaded.
    WriteDataFolder(scratch.str(), "S.D", desc);

    TData dataA(scratch / " all data ", methodA, cache);
    TDataFile* file = cache.Get(dir, &dataA);
    ASSERT_TRUE(file->Refresh());
    EXPECT_TRUE(EndsWith(file->QuantRes->FileName(), "A.res"));
    EXPECT_EQ(file->QuantRes->obj().mainResults.size(), 2u);

    TData dataB(scratch / " all data ", methodB, cache);
    // The entry is changed in place: pointers handed out earlier stay valid but now show the
    // results of method B and belong to dataB.
    EXPECT_EQ(cache.Get(dir, &dataB), file);
    EXPECT_EQ(file->Data, &dataB);
    EXPECT_EQ(file->MethodBaseName(), "B");
    EXPECT_TRUE(EndsWith(file->QuantRes->FileName(), "B.res"));
    EXPECT_TRUE(EndsWith(file->QuantInf->FileName(), "B.inf"));
    // Refreshed by the cache: B.res is loaded already.
    EXPECT_TRUE(file->QuantRes->IsLoaded());
    EXPECT_EQ(file->QuantRes->obj().mainResults.size(), 3u);

    // Requested again for a method of the same base name (any letter case): returned as it is.
    const TXFQuantRes* bound = file->QuantRes.get();
    TData dataB2(scratch / " all data ", scratch / "b.m", cache);
    // Reset after dataB2 is built, so that the counts cover the request alone.
    platform::ResetFileAccessCounts();
    EXPECT_EQ(cache.Get(dir, &dataB2), file);
    // The same object, not just an equal one: a needless rebind would throw away loaded results
    // and read them again.
    EXPECT_EQ(file->QuantRes.get(), bound);
    // Not even a file time is queried, so repeated requests cost no disk access.
    EXPECT_EQ(platform::GetFileAccessCounts().reads, 0u);
    EXPECT_EQ(platform::GetFileAccessCounts().timeQueries, 0u);
}

TEST(DataCacheTest, DestroyedDataSetLeavesNoDanglingReference) {
    test::ScratchDir scratch;
    TLog log;
    TDataCache cache(log);
    const std::string method = WriteMethod(scratch.str(), "VOC.M", {});
    TDataFile* file = nullptr;
    {
        // The inner block ends the data set's life before that of the cache and its entry. The
        // entry points back to the data set, so that pointer has to be cleared on destruction, or
        // the later Refresh would follow it into freed memory.
        TData data(scratch / " all data ", method, cache);
        file = cache.Get(scratch / "S.D", &data);
    }
    EXPECT_EQ(file->Data, nullptr);
    EXPECT_FALSE(file->Refresh()); // no data set: refreshes alone, without a failure list
}

} // namespace
} // namespace sorvane
