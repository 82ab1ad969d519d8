// SPDX-License-Identifier: MIT
// Temporary files that killed writes leave behind: a later write of the same file removes the
// stale ones of that file and nothing else.
#include "platform/DirectoryList.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane {
namespace {

TEST(WriteFileAtomically, RemovesOnlyStaleTemporariesOfItsOwnTarget) {
    test::ScratchDir dir;
    struct Leftover {
        const char* name;
        int ageSeconds;
        bool removed;
    };
    const Leftover leftovers[] = {
        {"VOC.res.~sv123456.tmp", 7200, true},  // this target, stale
        {"VOC.res.~sv654321.tmp", 10, false},   // this target, a writer may be at work
        {"PRE_POST.INI.~sv1.tmp", 7200, false}, // another file's
        {"VOC.res.~svX.tmp", 7200, false},      // not a temporary file name of ours
    };
    for (const Leftover& l : leftovers) {
        test::WriteText(dir / l.name, "half a file");
        test::ShiftMTime(dir / l.name, -l.ageSeconds);
    }
    platform::WriteFileAtomically(dir / "VOC.res", std::string("new content"));
    EXPECT_EQ(test::ReadText(dir / "VOC.res"), "new content");
    for (const Leftover& l : leftovers) {
        EXPECT_EQ(std::filesystem::exists(dir / l.name), !l.removed) << l.name;
    }
}

// The export's copy into a second folder replaces an older copy in one step instead of
// rewriting it in place: a second name of the old file (a hard link) keeps the old bytes.
TEST(CopyFileOverwriting, ReplacesTheOldCopyInsteadOfRewritingIt) {
    test::ScratchDir dir;
    test::WriteText(dir / "export.txt", "new export");
    test::WriteText(dir / "copy.txt", "old export");
    std::filesystem::create_hard_link(dir / "copy.txt", dir / "old-name.txt");
    ASSERT_TRUE(platform::CopyFileOverwriting(dir / "export.txt", dir / "copy.txt"));
    EXPECT_EQ(test::ReadText(dir / "copy.txt"), "new export");
    EXPECT_EQ(test::ReadText(dir / "old-name.txt"), "old export");
    EXPECT_FALSE(platform::CopyFileOverwriting(dir / "missing.txt", dir / "copy.txt"));
    EXPECT_EQ(test::ReadText(dir / "copy.txt"), "new export");
}

} // namespace
} // namespace sorvane
