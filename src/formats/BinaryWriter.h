// SPDX-License-Identifier: MIT
#pragma once
// The writing twin of BinaryReader: a growable little-endian byte buffer that is stored to its
// file in one piece (atomically, through platform::WriteFileAtomically).
//
// Text arguments are UTF-8.  The four string encodings:
//   WriteString(v)          archive string (cut at the first NUL; short form below 255 code units,
//                           long form up to 65533; longer texts throw std::length_error)
//   WriteString(v, len)     fixed wide field of `len` UTF-16 code units, padded with NUL or cut
//   WriteAnsiString(v)      counted ANSI string (UInt16 length; over 65535 bytes throws)
//   WriteAnsiString(v, len) fixed ANSI field of `len` bytes, padded with zero bytes or cut
// ANSI text is converted with platform::Utf8ToAnsi ('?' for what the code page cannot hold).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane {

class BinaryWriter {
  public:
    void Write(std::uint8_t v);
    void Write(std::int8_t v);
    void Write(char v);
    void Write(std::uint16_t v);
    void Write(std::int16_t v);
    void Write(char16_t v);
    void Write(std::uint32_t v);
    void Write(std::int32_t v);
    void Write(double v);
    // Raw UTF-16 forms of the two wide encodings.
    void Write(std::u16string_view v);
    void Write(std::u16string_view v, int len);

    void WriteString(std::string_view utf8);
    void WriteString(std::string_view utf8, int len);
    void WriteAnsiString(std::string_view utf8);
    void WriteAnsiString(std::string_view utf8, int len);
    void WriteBytes(std::string_view raw);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Hands the buffer over (the writer is empty afterwards).
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    std::size_t Size() const { return bytes_.size(); }
    // Stores the whole buffer to `path`, replacing the file atomically; throws
    // platform::FileError when it cannot be written (the old file is then untouched).
    void SaveToFile(const std::string& path) const;

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace sorvane
