// SPDX-License-Identifier: MIT
#include "platform/FileContent.h"

#include "platform/FileFetch.h"

#include <algorithm>
#include <utility>

namespace sorvane::platform {

FileContent::~FileContent() {
    clear();
}

// The source's mapping is set to null, so only the new owner unmaps it. head_ is an array and has
// to be copied; the source's headSize_ of 0 marks its copy as unused.
FileContent::FileContent(FileContent&& other) noexcept
    : bytes_(std::move(other.bytes_)), map_(std::exchange(other.map_, nullptr)),
      mapSize_(std::exchange(other.mapSize_, 0)), head_(other.head_),
      headSize_(std::exchange(other.headSize_, 0)) {}

FileContent& FileContent::operator=(FileContent&& other) noexcept {
    // Without this check a self-assignment would release its own content in clear().
    if (this != &other) {
        clear();
        bytes_ = std::move(other.bytes_);
        map_ = std::exchange(other.map_, nullptr);
        mapSize_ = std::exchange(other.mapSize_, 0);
        head_ = other.head_;
        headSize_ = std::exchange(other.headSize_, 0);
    }
    return *this;
}

std::span<const std::uint8_t> FileContent::Head() const {
    // A mapped file answers from the saved copy, and a read file from the start of its bytes.
    if (map_ != nullptr) {
        return {head_.data(), headSize_};
    }
    return {bytes_.data(), std::min(bytes_.size(), kHeadBytes)};
}

void FileContent::clear() {
    if (map_ != nullptr) {
        UnmapWholeFile(map_, mapSize_);
        // Forgetting the address lets clear() run again, as it does in the destructor, without
        // unmapping twice.
        map_ = nullptr;
        mapSize_ = 0;
        headSize_ = 0;
    }
    bytes_ = FileBytes();
}

FileContent FileContent::Adopt(const std::uint8_t* address, std::size_t size,
                               std::span<const std::uint8_t> head) {
    FileContent c;
    c.map_ = address;
    c.mapSize_ = size;
    // The cap keeps the copy within head_ when the caller passes more bytes.
    c.headSize_ = std::min(head.size(), kHeadBytes);
    std::copy_n(head.begin(), c.headSize_, c.head_.begin());
    return c;
}

FileContent ReadOrMapFileUncounted(std::string_view path, std::uint64_t maxBytes) {
    FileContent mapped = MapWholeFile(path, maxBytes);
    // A file that was not mapped is no error here; it is read instead, under the same size limit.
    if (mapped.IsMapped()) {
        return mapped;
    }
    return FileContent(ReadFileBytesUncounted(path, maxBytes));
}

} // namespace sorvane::platform
