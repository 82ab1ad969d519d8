// SPDX-License-Identifier: MIT
#include "model/BatchFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace sorvane {
namespace {

using Lines = std::vector<std::string>;

// A string rather than a char, because adding a char to a literal would move the pointer instead
// of joining text.
std::string Sep() {
    return std::string(1, platform::PathSeparator());
}

struct ParseCase {
    const char* name;
    // A std::string with a given length, since the UTF-16 rows hold zero bytes that would end a
    // plain C string.
    std::string bytes;
    Lines lines;
    TBatchEncoding encoding;
};

TEST(BatchFileParse, LineBreaksAndByteOrderMarks) {
    // A break ends a line and does not start another, so a final break adds no empty entry. CR LF
    // counts as one break, which is why "\r\n\n" yields one empty line. Without a mark the bytes
    // are read as ANSI. Malformed input is not fatal: the lone surrogate D800 becomes U+FFFD, and
    // the eleventh byte of the big-endian row, half a character, is dropped.
    const ParseCase cases[] = {
        {"crlf", "A.D\r\nB.D\r\n", {"A.D", "B.D"}, TBatchEncoding::Ansi},
        {"lf without last break", "A.D\nB.D", {"A.D", "B.D"}, TBatchEncoding::Ansi},
        {"cr", "A.D\rB.D\r", {"A.D", "B.D"}, TBatchEncoding::Ansi},
        {"mixed with empty line", "A.D\r\n\nB.D", {"A.D", "", "B.D"}, TBatchEncoding::Ansi},
        {"blanks kept", " A.D \r\n", {" A.D "}, TBatchEncoding::Ansi},
        {"empty", "", {}, TBatchEncoding::Ansi},
        {"ansi", "\xC4.D\r\n", {"\u00C4.D"}, TBatchEncoding::Ansi},
        {"utf8 bom", "\xEF\xBB\xBF\xC3\x84.D\r\n", {"\u00C4.D"}, TBatchEncoding::Utf8Bom},
        {"utf8 bom invalid", "\xEF\xBB\xBF\xC4.D\r\n", {"\uFFFD.D"}, TBatchEncoding::Utf8Bom},
        {"utf16le unpaired",
         std::string("\xFF\xFE\x00\xD8.\0D\0", 8),
         {"\uFFFD.D"},
         TBatchEncoding::Utf16LE},
        {"utf16le bom",
         std::string("\xFF\xFE\xC4\0.\0D\0\r\0\n\0", 12),
         {"\u00C4.D"},
         TBatchEncoding::Utf16LE},
        {"utf16be bom odd byte",
         std::string("\xFE\xFF\0\xC4\0.\0D\0\n\0", 11),
         {"\u00C4.D"},
         TBatchEncoding::Utf16BE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBatchFileContent content = ParseBatchBytes(c.bytes);
        EXPECT_EQ(content.lines, c.lines);
        EXPECT_EQ(content.encoding, c.encoding);
    }
}

// The round trip is exact only because these inputs end each line with CR LF, the break that is
// written whatever was read.
TEST(BatchFileParse, WritesBackInTheEncodingItWasReadIn) {
    for (const std::string& bytes :
         {std::string("\xC4.D\r\nB.D\r\n"), std::string("\xEF\xBB\xBF\xC3\x84.D\r\n"),
          std::string("\xFF\xFE\xC4\0.\0D\0\r\0\n\0", 12),
          std::string("\xFE\xFF\0\xC4\0.\0D\0\r\0\n", 12)}) {
        const TBatchFileContent content = ParseBatchBytes(bytes);
        EXPECT_EQ(SerializeBatchLines(content.lines, content.encoding), bytes);
    }
}

TEST(BatchFileRead, MembersMatchWholeLinesIgnoringCase) {
    test::ScratchDir dir;
    const Lines folders = {"SAMPLE01.D", "SAMPLE02.D", "SAMPLE03.D", "SAMPLE04.D"};
    const std::string batch = dir / "B.svb";
    // The trailing blank keeps the second line from matching, MISSING.D is not among the folders,
    // and the two sample03 lines give one member. Results take their spelling from the folder
    // list, not from the batch.
    test::WriteText(batch, "sample01.d\r\nSAMPLE02.D \r\nSAMPLE03.D\nsample03.D\rMISSING.D\r\n");
    EXPECT_EQ(SelectBatchMembers(batch, folders), (Lines{"SAMPLE01.D", "SAMPLE03.D"}));
}

TEST(BatchFileRead, BadFilesGiveEmptyOrPartialBatches) {
    test::ScratchDir dir;
    const Lines folders = {"S1.D", "S2.D"};
    test::WriteText(dir / "garbage.svb", std::string("\0\xFF\x01\x80\r\nS2.D\r\n\x81\x8D", 12));
    test::WriteText(dir / "empty.svb", "");
    // A folder with the batch extension stands for a path that exists but cannot be read as a
    // file.
    std::filesystem::create_directory(dir.path() / "folder.svb");
    // The stray bytes form a line of their own that matches no folder, so the valid line after
    // them still counts.
    EXPECT_EQ(SelectBatchMembers(dir / "garbage.svb", folders), Lines{"S2.D"});
    EXPECT_TRUE(SelectBatchMembers(dir / "empty.svb", folders).empty());
    EXPECT_TRUE(SelectBatchMembers(dir / "missing.svb", folders).empty());
    EXPECT_TRUE(SelectBatchMembers(dir / "folder.svb", folders).empty());
    // Selecting members hides the cause of an empty result; reading tells a missing file, reported
    // through exists, from an unreadable one, which throws.
    EXPECT_FALSE(ReadBatchFile(dir / "missing.svb").exists);
    EXPECT_THROW(ReadBatchFile(dir / "folder.svb"), platform::FileError);
}

TEST(BatchFilePath, FromName) {
    const std::string s = Sep();
    // The separator is added only when the folder lacks one, and .svb only when the name does not
    // end in it in some letter case. A name that brings its own folder replaces the given one.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"F", "X", "F" + s + "X.svb"},
        {"F" + s, "X", "F" + s + "X.svb"},
        {"F", "X.SVB", "F" + s + "X.SVB"},
        {"F", "X.txt", "F" + s + "X.txt.svb"},
        {"F", "other" + s + "X", "other" + s + "X.svb"},
    };
    for (const auto& [folder, name, expected] : cases) {
        EXPECT_EQ(BatchPathFromName(folder, name), expected) << name;
    }
    // The editor path replaces a foreign extension, where BatchPathFromName appends to it: X.txt
    // becomes X.svb here and X.txt.svb there.
    EXPECT_EQ(BatchEditorPath("F" + s, "X.txt"), "F" + s + "X.svb");
    EXPECT_EQ(BatchEditorPath("F" + s, "X"), "F" + s + "X.svb");
}

// Gives each test a fresh scratch folder with four data folders and no batch file yet. The name
// with the leading dot is there to be skipped when a whole folder is added.
class BatchOps : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"S1.D", "S2.D", "S3.D", ".hidden.D"}) {
            std::filesystem::create_directory(dir.path() / d);
        }
    }
    std::string Path() const { return dir / "B.svb"; }
    Lines LinesOnDisk() const { return ReadBatchFile(Path()).lines; }
    test::ScratchDir dir;
};

struct AddCase {
    const char* name;
    const char* existing; // nullptr: no file yet
    // The three lists are, in brace order, the marked names, the multi-selection and the single
    // selection.
    TAddToBatchNames names;
    Lines expected;
};

TEST_F(BatchOps, AddAppendsByThePrecedenceOfMarksAndSelections) {
    // Marks and multi-selection are added together; the single selection counts only when both are
    // empty, and the whole folder only when all three are. What decides is whether names were
    // given, not whether they were new: with S2.D already listed, the S3.D selection stays out.
    const AddCase cases[] = {
        {"marked into new file", nullptr, {{"S1.D", "S3.D"}, {}, {}}, {"S1.D", "S3.D"}},
        {"listed names not repeated",
         "s1.d\r\n",
         {{"S1.D", "S2.D", "S2.D"}, {"S3.D"}, {}},
         {"s1.d", "S2.D", "S3.D"}},
        {"multi-selection wins over selection", "", {{}, {"S2.D"}, {"S3.D"}}, {"S2.D"}},
        {"found but listed still stops the fallback",
         "S2.D\r\n",
         {{}, {"S2.D"}, {"S3.D"}},
         {"S2.D"}},
        {"selection when nothing else", "", {{}, {}, {"S3.D"}}, {"S3.D"}},
        {"whole folder as last resort", "S2.D\r\n", {{}, {}, {}}, {"S2.D", "S1.D", "S3.D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row wrote, so that a row with nullptr really starts without a
        // file.
        std::filesystem::remove(Path());
        if (c.existing != nullptr) {
            test::WriteText(Path(), c.existing);
        }
        EXPECT_EQ(AddToBatch(dir.str(), "B", c.names), Path());
        Lines lines = LinesOnDisk();
        if (std::string(c.name) == "whole folder as last resort") {
            // The line that was already there must stay first, so the sort covers the appended
            // lines alone.
            std::sort(lines.begin() + 1, lines.end()); // listing order is the system's
        }
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(BatchOps, AddWritesAnsiCrLfOrTheEncodingTheFileHad) {
    AddToBatch(dir.str(), "B.svb", {{"S1.D", "S2.D"}, {}, {}});
    EXPECT_EQ(test::ReadText(Path()), "S1.D\r\nS2.D\r\n");
    // Octal \000 is written in full because a shorter escape would swallow the digit 1 after it.
    // The lone line feed is on purpose: rewriting turns it into CR LF, so two lines of six
    // characters plus the mark make 2 + 2 * 12 = 26 bytes.
    test::WriteText(Path(), std::string("\xFF\xFES\0001\0.\0D\0\n\0", 12));
    AddToBatch(dir.str(), "B", {{"S2.D"}, {}, {}});
    EXPECT_EQ(test::ReadText(Path()),
              std::string("\xFF\xFES\0001\0.\0D\0\r\0\n\0S\0002\0.\0D\0\r\0\n\0", 26));
}

TEST_F(BatchOps, AddRefusesBlankNamesAndUnreadableFilesWithoutWriting) {
    EXPECT_THROW(AddToBatch(dir.str(), "  ", {{"S1.D"}, {}, {}}), std::invalid_argument);
    // A folder in the batch's place makes the read fail, and the add must stop there rather than
    // treat the batch as new.
    std::filesystem::create_directory(Path());
    EXPECT_THROW(AddToBatch(dir.str(), "B", {{"S1.D"}, {}, {}}), platform::FileError);
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

TEST_F(BatchOps, AddRefusesIllegalNamesAndWritesNothing) {
    // Each of the nine characters a file name cannot hold: a name with a separator or drive
    // would put the batch outside the data set's folder.
    for (const char c : std::string("\\/:*?\"<>|")) {
        const std::string name = std::string("B") + c + "x";
        try {
            AddToBatch(dir.str(), name, {{"S1.D"}, {}, {}});
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            // The message is checked too, which EXPECT_THROW alone could not do.
            EXPECT_STREQ(e.what(), "Illegal batch name");
        }
    }
    EXPECT_THROW(AddToBatch(dir.str(), ".." + Sep() + "up", {{"S1.D"}, {}, {}}),
                 std::invalid_argument);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "S1.D"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path(); // no file was written anywhere
    }
    // The extension rule also holds in the writing function itself, not just where names are
    // turned into paths.
    EXPECT_THROW(WriteBatchFile(dir / "notes.txt", {"S1.D"}), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "notes.txt"));
}

TEST_F(BatchOps, ALineTheAnsiFileCannotHoldIsRefusedAndTheFileKept) {
    test::WriteText(Path(), "S1.D\r\n");
    // The first name has no ANSI form at all. The second holds a full-width quotation mark, which
    // a best-fit conversion could turn into a plain quote, so a near match must be refused as
    // well.
    EXPECT_THROW(AddToBatch(dir.str(), "B", {{"\u4E2D.D"}, {}, {}}), std::invalid_argument);
    EXPECT_THROW(AddToBatch(dir.str(), "B", {{"S\uFF02.D"}, {}, {}}), std::invalid_argument);
    EXPECT_EQ(test::ReadText(Path()), "S1.D\r\n");
    // A file read with a byte-order mark holds any name.
    test::WriteText(Path(), "\xEF\xBB\xBFS1.D\r\n");
    AddToBatch(dir.str(), "B", {{"\u4E2D.D"}, {}, {}});
    EXPECT_EQ(LinesOnDisk(), (Lines{"S1.D", "\u4E2D.D"}));
}

struct RemoveCase {
    const char* name;
    std::string existing;
    Lines marked, selection;
    // Counts lines, not names: one mark that is listed three times gives 3.
    int removed;
    Lines expected;
};

TEST_F(BatchOps, RemoveTakesListedMarkedNamesElseTheSelection) {
    // Marks shut out the selection even when none of them is listed: with S3.D marked and S2.D
    // selected, nothing is removed.
    const RemoveCase cases[] = {
        {"only the listed mark", "S1.D\r\nS2.D\r\n", {"S1.D", "S3.D"}, {"S2.D"}, 1, {"S2.D"}},
        {"marks present but unlisted", "S1.D\r\nS2.D\r\n", {"S3.D"}, {"S2.D"}, 0, {"S1.D", "S2.D"}},
        {"selection without marks", "S1.D\r\nS2.D\r\n", {}, {"s2.d"}, 1, {"S1.D"}},
        {"every duplicate line goes",
         "S1.D\r\ns1.d\r\nS2.D\r\nS1.D\r\n",
         {"S1.D"},
         {},
         3,
         {"S2.D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteText(Path(), c.existing);
        EXPECT_EQ(RemoveFromBatch(Path(), c.marked, c.selection), c.removed);
        EXPECT_EQ(LinesOnDisk(), c.expected);
    }
}

TEST_F(BatchOps, RemoveKeepsTheEncodingAndNeedsTheFile) {
    test::WriteText(Path(), "\xEF\xBB\xBFS1.D\r\nS2.D\r\n");
    RemoveFromBatch(Path(), {"S1.D"}, {});
    EXPECT_EQ(test::ReadText(Path()), "\xEF\xBB\xBFS2.D\r\n");
    // Unlike adding, removing does not create a missing batch file.
    EXPECT_THROW(RemoveFromBatch(dir / "none.svb", {"S1.D"}, {}), platform::FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.svb"));
}

TEST_F(BatchOps, DeleteRemovesOnlyBatchFiles) {
    test::WriteText(Path(), "S1.D\r\n");
    test::WriteText(dir / "notes.txt", "keep");
    // The extension is checked before anything is deleted, so a wrong path cannot cost the user
    // another file.
    EXPECT_THROW(DeleteBatch(dir / "notes.txt"), std::invalid_argument);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.txt"));
    DeleteBatch(Path());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    // Deleting twice is an error, not a silent success.
    EXPECT_THROW(DeleteBatch(Path()), platform::FileError);
}

} // namespace
} // namespace sorvane
