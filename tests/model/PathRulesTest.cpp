// SPDX-License-Identifier: MIT
#include "model/PathRules.h"
#include "platform/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace sorvane {
namespace {

// Exercises the path rules in two ways: on bare strings, which need not exist on disk, and through
// the FolderScan fixture, which builds a small folder tree and scans it. The string tests build
// their paths with Sep(), so the expected results follow the platform's separator. The scans
// accept a folder, a batch file in it or its all-data entry, and treat these as the same place.
std::string Sep() {
    return std::string(1, platform::PathSeparator());
}

// One path with the expected answer of each of the four predicates; the kinds exclude each other,
// so a row sets at most one flag.
struct KindCase {
    std::string path;
    bool batch, allData, method, dataFolder;
};

TEST(PathRules, KindsByExtensionOrAllDataNameIgnoringCase) {
    const std::string s = Sep();
    // The extension that counts is the one at the end of the last component, so a.svb.bak and a
    // file below dir.d match nothing. The all-data name needs exactly one space on each side; its
    // letters may be in either case.
    const KindCase cases[] = {
        {"X.svb", true, false, false, false},
        {"dir" + s + "x.SVB", true, false, false, false},
        {"dir" + s + "a.svb.bak", false, false, false, false},
        {"S1.D", false, false, false, true},
        {"run1.d", false, false, false, true},
        {"dir.d" + s + "file", false, false, false, false},
        {"ABC.M", false, false, true, false},
        {"abc.m", false, false, true, false},
        {"abc.md", false, false, false, false},
        {"data" + s + " all data ", false, true, false, false},
        {"data" + s + " ALL Data ", false, true, false, false},
        {"data" + s + "all data", false, false, false, false},
        {"data" + s + " all data  ", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        // Names the path in a failure of any of the four checks below, which print no path
        // themselves.
        SCOPED_TRACE("path '" + c.path + "'");
        EXPECT_EQ(IsBatchPath(c.path), c.batch);
        EXPECT_EQ(IsAllDataPath(c.path), c.allData);
        EXPECT_EQ(IsMethodPath(c.path), c.method);
        EXPECT_EQ(IsDataFolderPath(c.path), c.dataFolder);
    }
}

TEST(PathRules, InvalidPathCharsAreExactlyTheNine) {
    // Both slashes and the colon are among the nine, so the check suits a single file name and
    // would reject a full path.
    for (const char c : std::string("\\/:*?\"<>|")) {
        EXPECT_TRUE(HasInvalidPathChar(std::string("a") + c + "b")) << c;
    }
    EXPECT_FALSE(HasInvalidPathChar("Batch 1 (final)_x.y-z"));
    EXPECT_FALSE(HasInvalidPathChar(""));
}

TEST(PathRules, JoinAndSplit) {
    const std::string s = Sep();
    EXPECT_EQ(JoinPath("data", "X.svb"), "data" + s + "X.svb");
    // A separator already at the end is not doubled, and a forward slash counts as one even where
    // s is a backslash.
    EXPECT_EQ(JoinPath("data" + s, "X.svb"), "data" + s + "X.svb");
    EXPECT_EQ(JoinPath("data/", "X.svb"), "data/X.svb");
    EXPECT_EQ(AllDataPath("data"), "data" + s + " all data ");
    EXPECT_EQ(ExtractFileDir("data" + s + "X.svb"), "data");
    // A file directly under the root keeps the root as its folder; an empty result would turn it
    // into a relative path.
    EXPECT_EQ(ExtractFileDir(s + "X.svb"), s);
    EXPECT_EQ(ExtractFileDir("X.svb"), "");
    EXPECT_EQ(ExtractFileName("a" + s + "b" + s), "");
    EXPECT_EQ(ExtractFileBaseName("a" + s + "Batch.one.svb"), "Batch.one");
    EXPECT_EQ(ChangeFileExt("a" + s + "x.txt", ".svb"), "a" + s + "x.svb");
    EXPECT_EQ(ChangeFileExt("x", ".svb"), "x.svb");
    // A batch file and the all-data entry lead to the folder that holds them; a path of neither
    // kind is taken as the folder itself and comes back unchanged.
    EXPECT_EQ(EntryFolder("data" + s + "X.svb"), "data");
    EXPECT_EQ(EntryFolder(AllDataPath("data")), "data");
    EXPECT_EQ(EntryFolder("data" + s + "sub"), "data" + s + "sub");
}

TEST(PathRules, LastComponentWithoutExtensionOfChemStationPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\MSDCHEM\\1\\METHODS\\", "METHODS"},
        {"C:\\MSDCHEM\\1\\METHODS\\\\", "METHODS"},
        {"C:\\MSDCHEM\\1\\SEQUENCE\\DEFAULT.S", "DEFAULT"},
        {"C:\\MSDCHEM\\1\\METHODS\\VOC.M\\", "VOC"},
        {"C:/MSDCHEM/1/METHODS/VOC.M", "VOC"},
        {"VOC.M", "VOC"},
        {"C:\\A.B\\NOEXT", "NOEXT"},
        {"\\", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(LastComponentWithoutExtension(path), expected) << path;
    }
}

// Each test gets its own fixture object and so a fresh tree, in which real matches stand beside
// near misses such as a hidden folder and a plain file with a folder's extension.
class FolderScan : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"beta", "Alpha", "ABC.M", "S1.D", "run2.d", ".hidden.D"}) {
            std::filesystem::create_directory(dir.path() / d);
        }
        test::WriteText(dir / "X.svb", "S1.D\r\n");
        test::WriteText(dir / "a.SVB", "");
        test::WriteText(dir / "notes.txt", "");
        test::WriteText(dir / "FILE.D", ""); // a file, not a data folder
        std::filesystem::create_directories(dir.path() / "plain" / "inner");
        std::filesystem::create_directory(dir.path() / "plain" / ".secret.M");
    }
    test::ScratchDir dir;
};

TEST_F(FolderScan, DataAndMethodFoldersAreFoundThroughEntries) {
    EXPECT_TRUE(ContainsDataFolders(dir.str()));
    EXPECT_TRUE(ContainsDataFolders(dir / "X.svb"));
    EXPECT_TRUE(ContainsDataFolders(AllDataPath(dir.str())));
    EXPECT_TRUE(ContainsMethodFolders(dir.str()));
    EXPECT_FALSE(ContainsDataFolders(dir / "plain"));
    EXPECT_FALSE(ContainsMethodFolders(dir / "plain")); // only a hidden one
    EXPECT_FALSE(ContainsDataFolders(dir / "missing"));
}

TEST_F(FolderScan, ListsVisibleDataFoldersAndBatchNames) {
    auto folders = ListDataFolderNames(dir.str());
    // Sorted by the test because the listing's own order is not part of the check; in byte order
    // "S1.D" precedes "run2.d".
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"S1.D", "run2.d"}));
    // Compared unsorted, so the order is part of the result: case is ignored, which puts "a"
    // before "X", where plain byte order would reverse them.
    EXPECT_EQ(ListBatchNames(dir.str()), (std::vector<std::string>{"a", "X"}));
    EXPECT_TRUE(ListBatchNames(dir / "missing").empty());
}

} // namespace
} // namespace sorvane
