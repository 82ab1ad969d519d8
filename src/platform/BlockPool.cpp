// SPDX-License-Identifier: MIT
#include "platform/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SORVANE_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVANE_POOL_PASS_THROUGH 1
#endif
#endif

namespace sorvane::platform {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
}

// Rounds up to a multiple of kAlign so that each block cut from an aligned chunk is aligned as
// well: with an alignment of 16, a request of 20 bytes gives 32. The minimum of sizeof(FreeBlock)
// leaves room for the list link that a freed block carries.
BlockPool::BlockPool(std::size_t blockSize)
    : blockSize_((std::max(blockSize, sizeof(FreeBlock)) + kAlign - 1) / kAlign * kAlign) {}

void* BlockPool::Allocate() {
#ifdef SORVANE_POOL_PASS_THROUGH
    return ::operator new(blockSize_);
#else
    const std::lock_guard lock(mutex_);
    if (free_ != nullptr) {
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
    }
    // A rest too short for one block is given up when the new chunk replaces it.
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < blockSize_) {
        auto* chunk = static_cast<std::uint8_t*>(AllocatePoolChunk());
        if (chunk == nullptr) {
            throw std::bad_alloc();
        }
        next_ = chunk;
        end_ = chunk + kBlockPoolChunkBytes;
    }
    void* block = next_;
    next_ += blockSize_;
    return block;
#endif
}

void BlockPool::Free(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
#ifdef SORVANE_POOL_PASS_THROUGH
    ::operator delete(block);
#else
    const std::lock_guard lock(mutex_);
    // The link is written into the freed block itself, and the block freed last is reused first.
    free_ = ::new (block) FreeBlock{free_};
#endif
}

} // namespace sorvane::platform
