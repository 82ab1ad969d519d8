// SPDX-License-Identifier: MIT
// Windows reads whole files instead of mapping them (see platform/FileContent.h): a mapped file
// cannot be shortened by the program that writes it, and a dropped share raises an in-page error.
#include "platform/BlockPool.h"
#include "platform/FileContent.h"

#include <windows.h>

namespace sorvane::platform {

FileContent MapWholeFile(std::string_view, std::uint64_t) {
    return {};
}

void UnmapWholeFile(const std::uint8_t*, std::size_t) {}

// Large pages need a privilege that ordinary accounts lack: plain committed memory.
void* AllocatePoolChunk() {
    return VirtualAlloc(nullptr, kBlockPoolChunkBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

} // namespace sorvane::platform
