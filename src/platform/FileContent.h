// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a whole file, read into memory or mapped.
//
// Mapping spares the copy into fresh memory that a read makes (on a virtual machine the page
// faults of that memory cost more than the copy itself), but a file that shrinks under its
// mapping (ChemStation rewriting it in place, a share dropping) makes the next access to the lost
// part fault.  A mapping is therefore made only where that cannot crash the program: on Linux a
// fault inside a mapping made here is answered by mapping zero-filled memory over the lost page,
// so the reader sees zeros (which its bounds checks already tolerate) until the changed file is
// loaded again.  On Windows files are read: a mapped file cannot be shortened by its writer there
// (ChemStation's rewrite would fail) and a dropped share raises an in-page error.
#include "platform/FileSystem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane::platform {

class FileContent {
  public:
    FileContent() = default;
    explicit FileContent(FileBytes bytes) : bytes_(std::move(bytes)) {}
    ~FileContent();
    FileContent(FileContent&& other) noexcept;
    FileContent& operator=(FileContent&& other) noexcept;
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    const std::uint8_t* data() const { return map_ != nullptr ? map_ : bytes_.data(); }
    std::size_t size() const { return map_ != nullptr ? mapSize_ : bytes_.size(); }
    // The first kHeadBytes (or all, when fewer): for a mapping, a copy read with it, so that a
    // reader of the header does not touch the mapping (on a virtual machine the first touch of
    // each mapped page costs tens of microseconds, more than reading the header).
    static constexpr std::size_t kHeadBytes = 512;
    std::span<const std::uint8_t> Head() const;
    bool IsMapped() const { return map_ != nullptr; }
    // Memory this object holds of its own (a mapping shares the system's file cache).
    std::size_t HeldBytes() const { return bytes_.capacity(); }
    void clear();
    // The read bytes, moved out (empty for a mapping).
    FileBytes TakeBytes() { return std::move(bytes_); }

    // A mapping of `size` bytes at `address` made by MapWholeFile, with a copy of its first
    // `head.size()` bytes (at most kHeadBytes); owned from here on.
    static FileContent Adopt(const std::uint8_t* address, std::size_t size,
                             std::span<const std::uint8_t> head);

  private:
    FileBytes bytes_;
    const std::uint8_t* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::array<std::uint8_t, kHeadBytes> head_{};
    std::size_t headSize_ = 0;
};

// The bytes of a whole file, mapped where that is safe (above) and the file is large enough to
// gain from it, else read (ReadFileBytes).  Throws FileError as ReadFileBytes does; counts as a
// read; served by ServedFilesScope like a read.
FileContent ReadOrMapFile(std::string_view path, std::uint64_t maxBytes = 4ull << 30);
// The same without the count or a served answer (the fetch workers call it).
FileContent ReadOrMapFileUncounted(std::string_view path, std::uint64_t maxBytes);

// Per-system: maps the file when mapping is used; an empty (unmapped) FileContent when not, or
// when the mapping fails, and the caller reads the file instead.
FileContent MapWholeFile(std::string_view path, std::uint64_t maxBytes);
// Per-system: releases a mapping made by MapWholeFile.
void UnmapWholeFile(const std::uint8_t* address, std::size_t size);

} // namespace sorvane::platform
