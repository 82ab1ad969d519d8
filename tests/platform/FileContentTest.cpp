// SPDX-License-Identifier: MIT
// Whole files read or mapped: the bytes are the file's, and a file that shrinks under its mapping
// reads as zeros where it lost its bytes instead of ending the program.
#include "platform/FileContent.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sorvane::platform {
namespace {

namespace fs = std::filesystem;

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(0x41 + i % 23);
    }
    return bytes;
}

TEST(FileContentTest, HoldsTheFileBytesWhateverItsSize) {
    test::ScratchDir dir;
    for (std::size_t size :
         {std::size_t{0}, std::size_t{100}, std::size_t{64 * 1024}, std::size_t{300 * 1024 + 7}}) {
        SCOPED_TRACE(size);
        const std::string path = dir / std::to_string(size);
        const std::string bytes = Pattern(size);
        WriteFileAtomically(path, bytes);
        FileContent content = ReadOrMapFile(path);
        ASSERT_EQ(content.size(), size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content.data()), content.size()),
                  bytes);
        // The head is the file's first bytes, whether the content is mapped or read, and moves
        // with it.
        const auto headText = [](const FileContent& c) {
            return std::string(reinterpret_cast<const char*>(c.Head().data()), c.Head().size());
        };
        EXPECT_EQ(headText(content), bytes.substr(0, FileContent::kHeadBytes));
        const FileContent moved(std::move(content));
        EXPECT_EQ(headText(moved), bytes.substr(0, FileContent::kHeadBytes));
    }
    EXPECT_THROW(ReadOrMapFile(dir / "missing"), FileError);
    WriteFileAtomically(dir / "big", Pattern(200 * 1024));
    EXPECT_THROW(ReadOrMapFile(dir / "big", 1024), FileError);
}

#if !defined(_WIN32)
TEST(FileContentTest, FileShrinkingUnderItsMappingReadsAsZeros) {
    test::ScratchDir dir;
    const std::string path = dir / "DATA.MS";
    const std::size_t size = 256 * 1024;
    WriteFileAtomically(path, Pattern(size));
    const FileContent content = ReadOrMapFile(path);
    ASSERT_TRUE(content.IsMapped()) << "a file of this size is mapped on this system";
    // Another program cuts the file to half its size (at a page boundary), then to nothing.
    fs::resize_file(path, size / 2);
    for (std::size_t i = 0; i < size / 2; i += 4093) {
        EXPECT_EQ(content.data()[i], static_cast<std::uint8_t>(0x41 + i % 23)) << i;
    }
    std::size_t nonZero = 0;
    for (std::size_t i = size / 2; i < size; ++i) {
        nonZero += content.data()[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 0u);
    fs::resize_file(path, 0);
    nonZero = 0;
    for (std::size_t i = 0; i < size; ++i) {
        nonZero += content.data()[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 0u);
}
#endif

} // namespace
} // namespace sorvane::platform
