// SPDX-License-Identifier: MIT
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sorvane::platform {
namespace {

// Checks whole-file reads, their error reports, path queries and the access counters, using files
// in a scratch folder. Reads are compared with the bytes of Pattern(), whose i / 251 term keeps it
// from repeating every 256 bytes: byte 0 is 0, but byte 256 is 1793 mod 256 = 1. A block that is
// lost, doubled or misplaced therefore shows up.
std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

TEST(ReadFileBytes, DeliversEveryByteOfTheFile) {
    const test::ScratchDir dir;
    // Empty, one byte, and sizes around and well past a read call's usual chunk.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                   std::size_t{65537}, std::size_t{5u << 20}}) {
        const std::string path = dir / ("f" + std::to_string(size));
        const std::vector<std::uint8_t> expected = Pattern(size);
        test::WriteBytes(path, expected);
        const FileBytes got = ReadFileBytes(path);
        // Passing both ends of both ranges makes a difference in length fail too, instead of
        // reading past the shorter one.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end())) << size;
        EXPECT_EQ(ReadWholeFile(path), expected) << size;
    }
}

TEST(ReadFileBytes, FailuresNameTheFile) {
    const test::ScratchDir dir;
    const std::string big = dir / "big.bin";
    test::WriteBytes(big, Pattern(100));
    struct Case {
        const char* what;
        std::string path;
        std::uint64_t maxBytes;
        const char* text;
    };
    // The limit of 99 is one byte below the file's size, and the message must give the actual
    // size. For a folder just "cannot" is asked for, which leaves the rest of the wording open.
    const Case cases[] = {
        {"missing", dir / "none.bin", 1000, "cannot open the file"},
        {"a folder", dir.str(), 1u << 20, "cannot"},
        {"over the limit", big, 99, "too large (100 bytes)"},
    };
    for (const Case& c : cases) {
        try {
            (void)ReadFileBytes(c.path, c.maxBytes);
            // Without this, a read that wrongly succeeds would skip the catch block and pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), c.path) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadFileBytes(big, 100).size(), 100u); // the limit itself is allowed
}

TEST(FileQueries, KindAndTimeFromOneQuery) {
    const test::ScratchDir dir;
    const std::string file = dir / "DATA.MS";
    test::WriteText(file, "x");
    std::filesystem::create_directory(dir / "SUB.D");
    struct Case {
        std::string path;
        PathKind kind;
        bool hasFileTime;
        bool missing; // LastWriteTime's report for a path it cannot query
    };
    // A path below a missing folder and one below a plain file both count as missing, not as some
    // other error. The folder row expects no time from RegularFileWriteTime, which answers for
    // regular files alone.
    const Case cases[] = {
        {file, PathKind::File, true, false},
        {dir / "SUB.D", PathKind::Directory, false, false},
        {dir / "none.ini", PathKind::Missing, false, true},
        {dir / "none/PRE_POST.INI", PathKind::Missing, false, true},
        {file + "/PRE_POST.INI", PathKind::Missing, false, true}, // below a file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPathKind(c.path), c.kind) << c.path;
        const auto regular = RegularFileWriteTime(c.path);
        EXPECT_EQ(regular.has_value(), c.hasFileTime) << c.path;
        // Declared inside the loop so that no case sees the flag or the error text of the one
        // before.
        bool missing = false;
        std::string error;
        const auto any = LastWriteTime(c.path, &error, &missing);
        // Either outcome is accepted for a folder: a time, or an error that is not reported as
        // missing. Where both functions give a time, the two must be equal.
        if (any) {
            EXPECT_FALSE(c.missing) << c.path;
            if (regular) {
                EXPECT_EQ(*regular, *any) << c.path;
            }
        } else {
            EXPECT_EQ(missing, c.missing) << c.path;
            EXPECT_FALSE(error.empty()) << c.path;
        }
    }
}

TEST(FileQueries, EachQueryIsCounted) {
    const test::ScratchDir dir;
    const std::string file = dir / "a.txt";
    test::WriteText(file, "x");
    // The counters outlast a single call, so they are cleared after the file is written; just the
    // seven calls below are then counted.
    ResetFileAccessCounts();
    (void)LastWriteTime(file);
    (void)RegularFileWriteTime(file);
    (void)FileExists(file);
    (void)DirectoryExists(file);
    (void)GetPathKind(file);
    (void)ReadFileBytes(file);
    (void)ReadWholeFile(file);
    const FileAccessCounts counts = GetFileAccessCounts();
    // The seven calls split into 2 + 3 + 2: two ask for a time, three for the kind and two read. A
    // read must therefore not add a time or kind query of its own.
    EXPECT_EQ(counts.timeQueries, 2u);
    EXPECT_EQ(counts.kindQueries, 3u);
    EXPECT_EQ(counts.reads, 2u);
}

} // namespace
} // namespace sorvane::platform
