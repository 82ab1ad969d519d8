// SPDX-License-Identifier: MIT
// A workbook is written whole or not at all, also when the disk refuses part of the writing.
#include <gtest/gtest.h>

#include <filesystem>

#include "export/XlsxWorkbook.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sorvane::test {
namespace {

#ifndef _WIN32
// Saves `book` to `path` in a child process whose files may not grow beyond `limit` bytes (the
// write fails with EFBIG, as on a full disk).  0: the save claimed success; 1: it threw a
// FileError naming `path`; 2: anything else.
int SaveUnderSizeLimit(const TXlsxWorkbook& book, const std::string& path, rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        try {
            book.SaveToFile(path);
            _exit(0);
        } catch (const platform::FileError& e) {
            _exit(std::string(e.what()).find(path) != std::string::npos ? 1 : 2);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XlsxWorkbook, ASaveCutShortByTheDiskFailsAndKeepsTheOldWorkbook) {
    SORVANE_REQUIRE_EXCEL_WRITER();
    ScratchDir dir;
    TXlsxWorkbook book;
    for (int r = 0; r < 3000; ++r) {
        book.SetText(0, 0, r, "S" + std::to_string(r % 7));
        for (int c = 1; c < 10; ++c) {
            book.SetReal(0, c, r, r * 0.5 + c);
        }
    }
    // The compressed workbook is far smaller than its worksheet part: a limit just above the
    // workbook's size lets the zip be written but cuts the worksheet's temporary file short.
    const std::string probe = dir.str() + "/probe.xlsx";
    book.SaveToFile(probe);
    const auto whole = std::filesystem::file_size(probe);

    const std::string path = dir.str() + "/book.xlsx";
    WriteText(path, "the analyst's previous workbook");
    EXPECT_EQ(SaveUnderSizeLimit(book, path, whole + 4096), 1);
    EXPECT_EQ(ReadText(path), "the analyst's previous workbook");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_FALSE(platform::IsTemporaryWriteFile(entry.path().filename().string()))
            << entry.path();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    // With room enough the same workbook is written.  Its size may differ from the probe's by a
    // byte or two: the document properties hold the time of the save, and a different second
    // can compress to another length.
    EXPECT_EQ(SaveUnderSizeLimit(book, path, whole * 100), 0);
    const auto written = std::filesystem::file_size(path);
    EXPECT_LE(written > whole ? written - whole : whole - written, 16u);
    EXPECT_EQ(ReadText(path).substr(0, 2), "PK");
}
#endif

} // namespace
} // namespace sorvane::test
