// SPDX-License-Identifier: MIT
#include "model/FolderListing.h"

#include "model/PathRules.h"
#include "platform/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using K = TFolderItemKind;

// The example folder of the navigator: beta, Alpha, ABC.M, S1.D, X.svb, notes.txt.
class FolderListingTest : public ::testing::Test {
  protected:
    // Builds the folder RUNS with its entries. The root is resolved first because the tests
    // compare paths as text, and a temporary folder may be reached through a symbolic link.
    // Creating the subfolders also creates RUNS, so the files must come after them. They can be
    // empty, since the listing tells a batch by its name.
    void SetUp() override {
        root = fs::weakly_canonical(scratch.path()).string();
        folder = JoinPath(root, "RUNS");
        for (const char* d : {"beta", "Alpha", "ABC.M", "S1.D"}) {
            fs::create_directories(JoinPath(folder, d));
        }
        test::WriteText(JoinPath(folder, "X.svb"), "");
        test::WriteText(JoinPath(folder, "notes.txt"), "");
    }
    // The entries below the current item: (shown text, kind).
    static std::vector<std::pair<std::string, K>> Entries(const TFolderListing& l) {
        std::vector<std::pair<std::string, K>> out;
        // Items up to the current one are the root and its ancestors, so the entries start right
        // after it. If the current item is the last, the result is empty.
        for (int i = l.CurrentIndex() + 1; i < l.Count(); ++i) {
            out.emplace_back(l.ShownText(i), l.Items()[static_cast<std::size_t>(i)].Kind);
        }
        return out;
    }
    test::ScratchDir scratch;
    std::string root;
    std::string folder;
};

TEST_F(FolderListingTest, GroupsEntriesAndHidesDataFoldersAndOtherFiles) {
    TFolderListing l;
    ASSERT_TRUE(l.SetDirectory(folder, "/"));
    // The groups follow each other as folders, methods, the all data entry and batches. S1.D does
    // not appear itself but is the reason for "All", and notes.txt leaves no trace. Extensions are
    // cut from the shown text.
    const std::vector<std::pair<std::string, K>> expected = {{"Alpha", K::Folder},
                                                             {"beta", K::Folder},
                                                             {"ABC", K::Method},
                                                             {"All", K::AllData},
                                                             {"X", K::Batch}};
    EXPECT_EQ(Entries(l), expected);
    EXPECT_TRUE(l.HasDataFile());
    const TFolderItem& current = l.Items()[static_cast<std::size_t>(l.CurrentIndex())];
    EXPECT_EQ(current.Text, "RUNS");
    EXPECT_EQ(current.Kind, K::Current);
    // Bold marks a folder that holds data folders. RUNS contains S1.D, while Alpha, checked at the
    // end, is empty.
    EXPECT_TRUE(current.Bold);
    EXPECT_EQ(l.Items()[0].Kind, K::Root);
    EXPECT_EQ(l.GetItemPath(0), PathRoot(folder));
    // Ancestors give the path up to themselves.
    EXPECT_EQ(l.GetItemPath(l.CurrentIndex() - 1), root);
    EXPECT_EQ(l.GetItemPath(l.CurrentIndex()), folder);
    // The search takes the full text with its extension, although the item is shown as "ABC".
    EXPECT_EQ(l.GetItemPath(l.FindText("ABC.M")), JoinPath(folder, "ABC.M"));
    // An index just past the end gives an empty path instead of an error.
    EXPECT_EQ(l.GetItemPath(l.Count()), "");
    EXPECT_FALSE(l.Items()[static_cast<std::size_t>(l.FindText("Alpha"))].Bold);
}

TEST_F(FolderListingTest, AllDataEntryPathAndIndentation) {
    TFolderListing l;
    ASSERT_TRUE(l.SetDirectory(folder, "/"));
    // The entry is found by its stored text with the spaces, not by the shown "All".
    const int all = l.FindText(" all data ");
    ASSERT_GE(all, 0);
    EXPECT_EQ(l.GetItemPath(all), AllDataPath(folder));
    const int separators =
        static_cast<int>(std::count_if(folder.begin(), folder.end(), IsPathSeparator));
    // Each level of the path indents by 4. For a folder such as /a/b/RUNS there are three
    // separators and the current item has index 3, so it is indented by 4 * 3 + 2 = 14 and the
    // entry below it by 4 * 3 + 6 = 18.
    EXPECT_EQ(l.Indent(all), 4 * separators + 6);
    EXPECT_EQ(l.Indent(l.CurrentIndex()), 4 * l.CurrentIndex() + 2);
    EXPECT_EQ(l.Indent(all), l.Indent(l.CurrentIndex()) + 4); // one step right of the folder
}

TEST_F(FolderListingTest, AllDataPathIsTheCurrentItemWithNothingBelow) {
    TFolderListing l;
    std::string processFolder;
    // The third argument receives the real folder behind the entry, while Directory keeps the full
    // path with the entry name.
    ASSERT_TRUE(l.SetDirectory(AllDataPath(folder), "/", &processFolder));
    EXPECT_EQ(processFolder, folder);
    EXPECT_EQ(l.Directory(), AllDataPath(folder));
    // The entry is listed as the last step of the path, and neither the folder's other entries nor
    // anything else follows it.
    EXPECT_EQ(l.CurrentIndex(), l.Count() - 1);
    EXPECT_EQ(l.ShownText(l.CurrentIndex()), "All");
    EXPECT_EQ(l.Items().back().Picture, K::AllData);
    // A batch file the same way; a relative value is taken inside the current folder.
    ASSERT_TRUE(l.SetDirectory("X.svb", folder, &processFolder));
    EXPECT_EQ(l.Directory(), JoinPath(folder, "X.svb"));
    EXPECT_EQ(l.ShownText(l.CurrentIndex()), "X");
    EXPECT_EQ(l.Items().back().Picture, K::Batch);
}

TEST_F(FolderListingTest, RefusedMovesChangeNothing) {
    TFolderListing l;
    ASSERT_TRUE(l.SetDirectory(folder, "/"));
    // One listing goes through all the cases, so anything a refused move altered would also show
    // in the cases after it.
    const auto before = l.Count();
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"empty", ""},
        {"same directory with a trailing separator", folder + "/"},
        {"missing folder", JoinPath(folder, "gone")},
        {"a file that is not a batch", JoinPath(folder, "notes.txt")},
        {"a batch file that does not exist", JoinPath(folder, "Y.svb")},
    };
    for (const auto& c : cases) {
        // The preset text shows that a refused move does not write to the output argument, not
        // even to clear it.
        std::string processFolder = "untouched";
        EXPECT_FALSE(l.SetDirectory(c.value, "/", &processFolder)) << c.what;
        EXPECT_EQ(processFolder, "untouched") << c.what;
        EXPECT_EQ(l.Directory(), folder) << c.what;
        EXPECT_EQ(l.Count(), before) << c.what;
    }
}

TEST_F(FolderListingTest, FolderWithoutDataFoldersHasNoAllDataEntryAndIsRegular) {
    TFolderListing l;
    // Alpha is empty, so its own item is the last in the list and the check on back() below looks
    // at the current folder.
    ASSERT_TRUE(l.SetDirectory(JoinPath(folder, "Alpha"), "/"));
    EXPECT_EQ(l.FindText(" all data "), -1);
    EXPECT_FALSE(l.HasDataFile());
    EXPECT_FALSE(l.Items().back().Bold);
    // The parent, an ancestor now, holds data folders.
    EXPECT_TRUE(l.Items()[static_cast<std::size_t>(l.CurrentIndex() - 1)].Bold);
}

TEST_F(FolderListingTest, HiddenEntriesAreNotSeen) {
#ifdef _WIN32
    // The skip leaves the test at once, so the dotted names below are not created on Windows.
    GTEST_SKIP() << "hidden is an attribute on Windows, not a leading dot";
#endif
    // One hidden entry for each listed kind. If they were seen, the count below would be eight
    // instead of five.
    fs::create_directories(JoinPath(folder, ".hidden"));
    fs::create_directories(JoinPath(folder, ".secret.M"));
    test::WriteText(JoinPath(folder, ".old.svb"), "");
    const std::string onlyHidden = JoinPath(folder, "Alpha");
    // The only data folder in Alpha is hidden, so it must not bring up the all data entry either.
    fs::create_directories(JoinPath(onlyHidden, ".S2.D"));
    TFolderListing l;
    ASSERT_TRUE(l.SetDirectory(folder, "/"));
    EXPECT_EQ(Entries(l).size(), 5u);
    ASSERT_TRUE(l.SetDirectory(onlyHidden, "/"));
    EXPECT_FALSE(l.HasDataFile());
    EXPECT_EQ(l.FindText(" all data "), -1);
}

TEST_F(FolderListingTest, CaseFollowsTheVolumeFlags) {
    // Names are shown in lower case only if both flags are off. Either flag alone is enough to
    // keep the letters as they are on disk.
    const struct {
        TVolumeFlags flags;
        const char* alpha;
        const char* method;
        const char* all;
    } cases[] = {
        {{true, true}, "Alpha", "ABC", "All"},
        {{true, false}, "Alpha", "ABC", "All"},
        {{false, true}, "Alpha", "ABC", "All"},
        {{false, false}, "alpha", "abc", "all"},
    };
    for (const auto& c : cases) {
        TFolderListing l;
        // The flags are set before the move, so that they are in force when the folder is read and
        // its names are shown.
        l.SetVolumeFlags(c.flags);
        ASSERT_TRUE(l.SetDirectory(folder, "/"));
        // The search uses the original spelling in all four cases, also where the shown text is in
        // lower case.
        EXPECT_EQ(l.ShownText(l.FindText("Alpha")), c.alpha);
        EXPECT_EQ(l.ShownText(l.FindText("ABC.M")), c.method);
        EXPECT_EQ(l.ShownText(l.FindText(" all data ")), c.all);
        // Moving to the same folder in other letters is no move on a case-blind volume.
        if (!c.flags.CaseSensitive) {
            EXPECT_FALSE(l.SetDirectory(JoinPath(root, "runs"), "/"));
            EXPECT_EQ(l.Directory(), folder);
        }
    }
}

// vfat is the middle case: it keeps the letters of a name but does not tell names apart by them.
// msdos does neither, and ext4 is case-sensitive.
TEST(FolderListingRules, FileSystemTypes) {
    EXPECT_FALSE(VolumeFlagsForFileSystem("msdos").PreserveCase);
    EXPECT_FALSE(VolumeFlagsForFileSystem("msdos").CaseSensitive);
    EXPECT_FALSE(VolumeFlagsForFileSystem("vfat").CaseSensitive);
    EXPECT_TRUE(VolumeFlagsForFileSystem("vfat").PreserveCase);
    EXPECT_TRUE(VolumeFlagsForFileSystem("ext4").CaseSensitive);
    EXPECT_EQ(DriveKindForFileSystem("nfs4"), TDriveKind::Network);
    EXPECT_EQ(DriveKindForFileSystem("cifs"), TDriveKind::Network);
    EXPECT_EQ(DriveKindForFileSystem("iso9660"), TDriveKind::Optical);
    EXPECT_EQ(DriveKindForFileSystem("tmpfs"), TDriveKind::Ram);
    EXPECT_EQ(DriveKindForFileSystem("ext4"), TDriveKind::Fixed);
    // The second argument marks the drive as removable and decides the kind here.
    EXPECT_EQ(DriveKindForFileSystem("vfat", true), TDriveKind::Removable);
    // A path from the root of the current drive on Windows, the file system's root elsewhere.
    EXPECT_EQ(PathRoot("/home/x"), std::string(1, platform::PathSeparator()));
    // A relative path has no root, which is reported as an empty string.
    EXPECT_EQ(PathRoot("relative/x"), "");
}

} // namespace
} // namespace sorvane
