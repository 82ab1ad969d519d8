// SPDX-License-Identifier: MIT
// Memory that loading reuses instead of asking the system again: the per-thread buffer for files
// that are read and dropped, and the block pool of the results records.  Reuse must never hand
// one piece of memory to two owners.
#include "platform/BlockPool.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sorvane::platform {
namespace {

std::string Bytes(const FileBytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(ReusedFileBytesTest, ReadersAliveAtOnceNeverShareTheBuffer) {
    test::ScratchDir dir;
    WriteFileAtomically(dir / "a", std::string(5000, 'a'));
    WriteFileAtomically(dir / "b", std::string(300, 'b'));
    WriteFileAtomically(dir / "c", std::string(70000, 'c'));
    {
        ReusedFileBytes first;
        ReadFileBytesInto(dir / "a", first.bytes());
        ReusedFileBytes second; // while the first is lent out
        ReadFileBytesInto(dir / "b", second.bytes());
        ReusedFileBytes moved(std::move(second));
        ReadFileBytesInto(dir / "c", moved.bytes());
        EXPECT_EQ(Bytes(first.bytes()), std::string(5000, 'a'));
        EXPECT_EQ(Bytes(moved.bytes()), std::string(70000, 'c'));
    }
    // Given back: the next reader reuses it, and a shorter file leaves nothing of the longer one.
    ReusedFileBytes again;
    ReadFileBytesInto(dir / "b", again.bytes());
    EXPECT_EQ(Bytes(again.bytes()), std::string(300, 'b'));
    EXPECT_THROW(ReadFileBytesInto(dir / "missing", again.bytes()), FileError);
}

TEST(BlockPoolTest, BlocksAreDistinctAlignedAndKeepTheirBytes) {
    BlockPool pool(2072);
    ASSERT_EQ(pool.BlockSize() % alignof(std::max_align_t), 0u);
    // More blocks than one chunk holds, so that a second chunk is taken.
    const std::size_t count = 2 * kBlockPoolChunkBytes / pool.BlockSize() + 3;
    std::vector<std::uint8_t*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        auto* b = static_cast<std::uint8_t*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
        std::memset(b, static_cast<int>(i & 0xFF), pool.BlockSize());
        blocks.push_back(b);
    }
    std::vector<std::uint8_t*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_GE(sorted[i] - sorted[i - 1], static_cast<std::ptrdiff_t>(pool.BlockSize()));
    }
    // Freed blocks are handed out again; the others keep their bytes meanwhile.
    for (std::size_t i = 0; i < count; i += 2) {
        pool.Free(blocks[i]);
    }
    for (std::size_t i = 0; i < count; i += 2) {
        blocks[i] = static_cast<std::uint8_t*>(pool.Allocate());
        std::memset(blocks[i], 0xEE, pool.BlockSize());
    }
    for (std::size_t i = 1; i < count; i += 2) {
        const std::uint8_t want = static_cast<std::uint8_t>(i & 0xFF);
        ASSERT_TRUE(std::all_of(blocks[i], blocks[i] + pool.BlockSize(),
                                [&](std::uint8_t v) { return v == want; }))
            << "block " << i;
    }
    for (std::uint8_t* b : blocks) {
        pool.Free(b);
    }
    pool.Free(nullptr);
}

TEST(NetworkVolumeTest, LocalFoldersAreNotRemoteUnlessALatencyIsSimulated) {
    test::ScratchDir dir;
    EXPECT_FALSE(IsOnNetworkVolume(dir.str()));
    EXPECT_FALSE(IsOnNetworkVolume(dir / "no such folder"));
    SetSimulatedLatency(std::chrono::microseconds(1));
    EXPECT_TRUE(IsOnNetworkVolume(dir.str()));
    SetSimulatedLatency(std::chrono::microseconds(0));
    EXPECT_FALSE(IsOnNetworkVolume(dir.str()));
}

} // namespace
} // namespace sorvane::platform
