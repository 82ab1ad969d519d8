// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "export/ExportFiles.h"
#include "model/PathRules.h"
#include "platform/Folders.h"
#include "support/TestSupport.h"

namespace sorvane::test {
namespace {

// Checks how export files are named and how a finished export is copied to a second folder. The
// naming test works on fixed times and path strings, while the copy test uses real files in a
// scratch folder.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return *platform::TryEncodeDateTime({y, mo, d, h, mi, s, ms});
}

TEST(ExportFiles, TimeStampAndFileNameRule) {
    EXPECT_EQ(ExportTimeStamp(At(2020, 5, 25, 14, 30, 12)), "20200525_143012");
    // Milliseconds are cut off, not rounded: 5 s and 999 ms stays 05. One-digit parts are padded
    // with a zero.
    EXPECT_EQ(ExportTimeStamp(At(2021, 1, 2, 3, 4, 5, 999)), "20210102_030405");

    const std::string sep(1, platform::PathSeparator());
    const std::string folder = sep + "lab" + sep + "Run 7";
    const TDateTime t = At(2020, 5, 25, 14, 30, 12);
    struct Case {
        std::string batchPath;
        std::string base;
    };
    // The base is the folder's own name, the batch name without its extension in either case, and
    // the time.
    const Case cases[] = {
        {JoinPath(folder, "Samples.svb"), folder + sep + "Run 7_Samples_20200525_143012"},
        {JoinPath(folder, "calib.SVB"), folder + sep + "Run 7_calib_20200525_143012"},
        {AllDataPath(folder), folder + sep + "Run 7_all_20200525_143012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportFileBase(c.batchPath, t), c.base) << c.batchPath;
    }
}

TEST(ExportFiles, CopyReplacesAnOldCopyAndAFailureIsNoError) {
    ScratchDir dir;
    const std::string file = dir / "export.txt";
    WriteText(file, "new");
    std::filesystem::create_directories(dir / "copies");
    // The old copy is put there first so that the call below has something to overwrite.
    WriteText(dir / "copies/export.txt", "old");

    EXPECT_EQ(CopyExportFile(file, dir / "copies"), JoinPath(dir / "copies", "export.txt"));
    EXPECT_EQ(ReadText(dir / "copies/export.txt"), "new");
    // A separator at the end of the folder must not be doubled in the returned path.
    EXPECT_EQ(CopyExportFile(file, dir / "copies" + platform::PathSeparator()),
              JoinPath(dir / "copies", "export.txt"));
    EXPECT_EQ(CopyExportFile(file, dir / "missing"), "");
    EXPECT_EQ(CopyExportFile(file, ""), "");
}

} // namespace
} // namespace sorvane::test
