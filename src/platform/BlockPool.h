// SPDX-License-Identifier: MIT
#pragma once
// A pool of equal-sized blocks for objects that readers create by the ten thousand (a data set of
// 200 runs holds 20,000 compound records of about 2 KB).  The blocks come from large chunks that
// the system backs with 2 MiB pages where it offers them without privileges (Linux transparent
// huge pages) and fills in one call: on a virtual machine the first touch of fresh memory costs a
// page fault per 4 KiB, which made those records cost several times the reading of their files.
// Freed blocks are kept for the next object of the pool; chunks are never given back (the pool
// holds at most the most blocks that were in use at once, plus one chunk).  Thread-safe.
//
// Under AddressSanitizer every block is an ordinary allocation, so the sanitizer still sees each
// object's use and lifetime.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace sorvane::platform {

class BlockPool {
  public:
    explicit BlockPool(std::size_t blockSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of blockSize bytes, aligned for any object; throws std::bad_alloc.
    void* Allocate();
    // Returns a block of this pool (null: nothing).
    void Free(void* block) noexcept;
    std::size_t BlockSize() const { return blockSize_; }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    std::mutex mutex_;
    std::size_t blockSize_;
    FreeBlock* free_ = nullptr;
    std::uint8_t* next_ = nullptr; // the unused rest of the newest chunk
    std::uint8_t* end_ = nullptr;
};

// Bytes of one chunk.
inline constexpr std::size_t kBlockPoolChunkBytes = 2u << 20;
// Per-system: fresh memory of kBlockPoolChunkBytes, aligned for any object (on Linux to its size,
// backed by large pages where the system offers them, and populated); null when the system has
// none left.
void* AllocatePoolChunk();

} // namespace sorvane::platform
