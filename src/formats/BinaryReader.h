// SPDX-License-Identifier: MIT
#pragma once
// An in-memory little-endian byte stream over a whole file.  Every read advances the position by
// the bytes it consumes; a read that would run past the end throws ReadError naming the file, the
// byte offset and how far the data reaches, and leaves the position where it was.
//
// Strings are returned as UTF-8: 8-bit text is converted from the ANSI code page
// (platform::AnsiToUtf8), UTF-16 text with platform::Utf16ToUtf8 (an unpaired surrogate
// becomes U+FFFD), so every text read is valid UTF-8.
#include "formats/ReadError.h"
#include "platform/FileContent.h"
#include "platform/FileSystem.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sorvane {

class BinaryReader {
  public:
    // `fileName` is only used to name the file in errors.
    BinaryReader(std::vector<std::uint8_t> bytes, std::string fileName);
    BinaryReader(platform::FileBytes bytes, std::string fileName);
    // Over a file's content as read or mapped (platform::ReadOrMapFile).
    BinaryReader(platform::FileContent content, std::string fileName);
    // Movable, not copyable (the reading position refers to the owned bytes).
    BinaryReader(BinaryReader&&) noexcept = default;
    BinaryReader& operator=(BinaryReader&&) noexcept = default;
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    // Reads the whole file into this thread's reused buffer (platform::ReusedFileBytes: a reader
    // that parses the file and drops it costs no fresh memory); throws ReadError (offset 0) when
    // it cannot be read.
    static BinaryReader FromFile(const std::string& path);

    // The fixed-size reads are inline: a results file is tens of thousands of them.
    std::int16_t ReadInt16() { return LoadLE<std::int16_t>(Take(2)); }
    std::uint16_t ReadUInt16() { return LoadLE<std::uint16_t>(Take(2)); }
    std::int32_t ReadInt32() { return LoadLE<std::int32_t>(Take(4)); }
    std::uint32_t ReadUInt32() { return LoadLE<std::uint32_t>(Take(4)); }
    double ReadDouble() { return LoadLE<double>(Take(8)); }
    std::uint8_t ReadByte() { return *Take(1); }
    char ReadAnsiChar() { return static_cast<char>(*Take(1)); }
    char16_t ReadChar() { return static_cast<char16_t>(ReadUInt16()); }

    // Fixed ANSI field of `len` bytes: the text up to the first zero byte (all bytes when none).
    std::string ReadAnsiString(int len);
    // Fixed wide field of `len` UTF-16 code units (2 x len bytes): up to the first zero unit.
    std::string ReadString(int len);
    // Counted ANSI string: UInt16 length n, then n bytes.
    std::string ReadAnsiString();
    // Archive string: FF FE marker, FF, then a one-byte length (< 255) or FF and a UInt16
    // length, then that many UTF-16 code units.  Marker bytes are not checked.
    std::string ReadString();
    // Raw bytes, unconverted.
    std::string ReadBytes(std::size_t n);
    // Looks at bytes without moving; throws ReadError when they lie past the end.
    std::string PeekBytesAt(std::uint64_t offset, std::size_t n) const;

    // Throws ReadError when fewer than `count` x `minElementSize` bytes remain, so that a list
    // is never allocated for a count the data cannot hold.  `what` names the list in the error.
    void RequireElements(std::int64_t count, std::size_t minElementSize, std::uint64_t countOffset,
                         const std::string& what) const;

    // Total size in bytes (as a signed 32-bit value, saturated); the position is unchanged.
    std::int32_t GetSize() const;
    std::uint64_t Size() const { return bytes_.size(); }
    std::uint64_t Position() const { return pos_; }
    std::uint64_t Remaining() const { return bytes_.size() - pos_; }
    // Moves to an absolute offset; throws ReadError when it lies past the end.
    void Seek(std::uint64_t offset);
    void Skip(std::uint64_t n) { Seek(pos_ + n); }
    // The bytes from `begin` to `end` (offsets, `begin` <= `end` <= Size()), valid as long as the
    // reader.
    std::span<const std::uint8_t> BytesBetween(std::uint64_t begin, std::uint64_t end) const {
        return bytes_.subspan(begin, end - begin);
    }
    // The bytes from the position to the end.
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(pos_); }
    void Reset() { pos_ = 0; }
    const std::string& FileName() const { return fileName_; }

    // Throws ReadError at the current position.
    [[noreturn]] void Fail(const std::string& message) const;

  private:
    const std::uint8_t* Take(std::uint64_t n) {
        if (n > Remaining()) {
            FailPastEnd(n);
        }
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    [[noreturn]] void FailPastEnd(std::uint64_t n) const;

    // The formats are little-endian: one load of the stored bytes (a loop of byte shifts was not
    // merged into one load by the compiler), swapped only on a big-endian host.
    template <class T> static T LoadLE(const std::uint8_t* p) {
        using U =
            std::conditional_t<sizeof(T) == 8, std::uint64_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
        U u;
        std::memcpy(&u, p, sizeof u);
        if constexpr (std::endian::native == std::endian::big) {
            U swapped = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                swapped = static_cast<U>((swapped << 8) | ((u >> (8 * i)) & 0xFF));
            }
            u = swapped;
        }
        T v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }

    BinaryReader(platform::ReusedFileBytes bytes, std::string fileName);

    // One of the three owns the bytes (a moved vector keeps its buffer and a moved content its
    // buffer or mapping, so the view stays valid).
    std::vector<std::uint8_t> ownedBytes_;
    platform::FileContent content_;
    platform::ReusedFileBytes reused_;
    std::span<const std::uint8_t> bytes_;
    std::string fileName_;
    std::uint64_t pos_ = 0;
};

} // namespace sorvane
