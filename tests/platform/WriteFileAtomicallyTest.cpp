// SPDX-License-Identifier: MIT
// The one write path: a write the system refuses (a full disk, a file-size limit) throws and
// leaves the target as it was, a replaced target keeps its permissions, a read-only one is not
// replaced, and the temporary files that killed writes leave behind are removed once stale.
#include "platform/DirectoryList.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

namespace fs = std::filesystem;

// The temporary files left in `folder`.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (platform::IsTemporaryWriteFile(e.path().filename().string())) {
            names.push_back(e.path().filename().string());
        }
    }
    return names;
}

// Bytes that show where a cut fell.
std::string Numbered(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i) {
        s += std::to_string(i) + "\n";
    }
    s.resize(size);
    return s;
}

#ifndef _WIN32
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A disk with `limit` bytes of room: the write fails with the system's reason and names the
// file; an existing target stays byte for byte, a new one is not created, and no temporary file
// is left.  The file smaller than the stdio buffer is the case a write that trusts its flush gets
// wrong (the whole file is still in the buffer when the write "succeeds").
TEST(WriteFileAtomically, AWriteCutShortByTheDiskFailsAndLeavesTheTargetAsItWas) {
    const struct {
        const char* name;
        std::size_t size;
        std::uint64_t limit;
        bool targetExists;
    } cases[] = {
        {"small file, no room", 100, 0, true},    {"small file, cut", 100, 10, true},
        {"small new file, cut", 100, 10, false},  {"one free page", 5409, 4096, true},
        {"large file, cut", 100000, 65536, true}, {"large new file, cut", 100000, 65536, false},
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string target = dir / "PRE_POST.INI";
        const std::string old = "[PrePost]\nKeep=1\n";
        if (c.targetExists) {
            test::WriteText(target, old);
        }
        const test::ChildWrite run = test::WriteUnderSizeLimit(
            c.limit, [&] { platform::WriteFileAtomically(target, Numbered(c.size)); });
        ASSERT_TRUE(run.exited) << c.name;
        EXPECT_TRUE(run.threw) << c.name << ": the write reported success";
        EXPECT_EQ(run.message, target + ": cannot write the file (File too large)") << c.name;
        if (c.targetExists) {
            EXPECT_EQ(test::ReadText(target), old) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(target)) << c.name;
        }
        EXPECT_TRUE(Temporaries(dir.str()).empty()) << c.name;
    }
}

// The same on a disk that really fills up (ENOSPC), where mounting a small tmpfs is permitted.
TEST(WriteFileAtomically, AFullDiskFailsWithItsReasonAndLeavesTheTargetAsItWas) {
    const struct {
        const char* name;
        std::size_t size;
        std::size_t freePages;
    } cases[] = {
        {"small file, disk full", 100, 0},
        {"one free page", 5409, 1},
        {"large file", 100000, 2},
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        test::SmallVolume volume(dir / "volume", 128 * 1024);
        if (!volume.Mounted()) {
            GTEST_SKIP() << volume.Reason();
        }
        const std::string target = dir / "volume/PRE_POST.INI";
        const std::string old = "[PrePost]\nKeep=1\n";
        test::WriteText(target, old);
        volume.Fill(c.freePages);
        try {
            platform::WriteFileAtomically(target, Numbered(c.size));
            ADD_FAILURE() << c.name << ": the write reported success";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      target + ": cannot write the file (No space left on device)")
                << c.name;
            EXPECT_EQ(e.path(), target) << c.name;
        }
        EXPECT_EQ(test::ReadText(target), old) << c.name;
        EXPECT_TRUE(Temporaries(dir / "volume").empty()) << c.name;
        // With room made, the same write goes through.
        fs::remove(dir / "volume/filler");
        platform::WriteFileAtomically(target, Numbered(c.size));
        EXPECT_EQ(test::ReadText(target), Numbered(c.size)) << c.name;
    }
}

// A replaced file keeps its mode; one its owner may not write is refused whoever runs the
// program (root included: the check is on the mode bits) and stays as it was; a new file gets
// the mode any new file gets.
TEST(WriteFileAtomically, KeepsTheTargetsModeAndRefusesAReadOnlyTarget) {
    const struct {
        unsigned mode;
        bool refused;
    } cases[] = {
        {0444, true},  {0464, true},  {0555, true},  {0400, true},
        {0600, false}, {0640, false}, {0755, false}, {0200, false},
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string target = dir / "VOC.res";
        test::WriteText(target, "old results");
        fs::permissions(target, static_cast<fs::perms>(c.mode));
        if (c.refused) {
            try {
                platform::WriteFileAtomically(target, std::string("new results"));
                ADD_FAILURE() << std::oct << c.mode << ": a read-only file was replaced";
            } catch (const platform::FileError& e) {
                EXPECT_EQ(std::string(e.what()), target + ": the file is read-only")
                    << std::oct << c.mode;
            }
            EXPECT_EQ(test::ReadText(target), "old results") << std::oct << c.mode;
        } else {
            platform::WriteFileAtomically(target, std::string("new results"));
            EXPECT_EQ(test::ReadText(target), "new results") << std::oct << c.mode;
        }
        EXPECT_EQ(ModeOf(target), c.mode) << std::oct << c.mode;
        EXPECT_TRUE(Temporaries(dir.str()).empty()) << std::oct << c.mode;
    }

    test::ScratchDir dir;
    const mode_t mask = ::umask(027);
    platform::WriteFileAtomically(dir / "new.txt", std::string("new"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir / "new.txt"), 0640u);
}

// The export's copy goes the same way: a read-only older copy stays, and the reason is given.
TEST(CopyFileOverwriting, LeavesAReadOnlyCopyAndSaysWhy) {
    test::ScratchDir dir;
    test::WriteText(dir / "export.txt", "new export");
    test::WriteText(dir / "copy.txt", "old export");
    fs::permissions(dir / "copy.txt", fs::perms::owner_read | fs::perms::group_read);
    std::string error;
    EXPECT_FALSE(platform::CopyFileOverwriting(dir / "export.txt", dir / "copy.txt", &error));
    EXPECT_EQ(error, dir / "copy.txt" + ": the file is read-only");
    EXPECT_EQ(test::ReadText(dir / "copy.txt"), "old export");
}
#endif

// Streamed writes: the target changes only at Commit; a writer dropped before it, or one whose
// library wrote the file by its path, leaves no temporary file behind.
TEST(AtomicFileWriter, ReplacesTheTargetOnlyAtCommit) {
    test::ScratchDir dir;
    const std::string target = dir / "export.txt";
    test::WriteText(target, "old");
    {
        platform::AtomicFileWriter out(target);
        out.Write("new ");
        out.Write(std::string(10000, 'x'));
        EXPECT_EQ(test::ReadText(target), "old");
        EXPECT_EQ(Temporaries(dir.str()).size(), 1u);
    } // dropped: nothing written
    EXPECT_EQ(test::ReadText(target), "old");
    EXPECT_TRUE(Temporaries(dir.str()).empty());

    platform::AtomicFileWriter out(target);
    out.Write("new ");
    out.Write("export");
    out.Commit();
    EXPECT_EQ(test::ReadText(target), "new export");
    EXPECT_TRUE(Temporaries(dir.str()).empty());

    platform::AtomicFileWriter byPath(target);
    byPath.HandOver();
    test::WriteText(byPath.TemporaryPath(), "written by a library");
    byPath.Commit();
    EXPECT_EQ(test::ReadText(target), "written by a library");
    EXPECT_TRUE(Temporaries(dir.str()).empty());

    {
        platform::AtomicFileWriter dropped(target);
        dropped.HandOver();
        test::WriteText(dropped.TemporaryPath(), "a library's failed write");
    }
    EXPECT_EQ(test::ReadText(target), "written by a library");
    EXPECT_TRUE(Temporaries(dir.str()).empty());
}

// Where the system keeps a read-only flag (Windows' attribute, Linux's mode bits) a write
// refuses the file.
TEST(WriteFileAtomically, RefusesAReadOnlyFile) {
    test::ScratchDir dir;
    const std::string target = dir / "Default.col";
    test::WriteText(target, "old columns");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(target, readOnly);
    EXPECT_THROW(platform::WriteFileAtomically(target, std::string("new columns")),
                 platform::FileError);
    EXPECT_THROW(platform::AtomicFileWriter{target}, platform::FileError);
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(test::ReadText(target), "old columns");
    EXPECT_TRUE(Temporaries(dir.str()).empty());
}

} // namespace
} // namespace sorvane
