// SPDX-License-Identifier: MIT
#include "formats/BinaryWriter.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sorvane {
namespace {
// Builds a file image in memory by appending little-endian fields to bytes_, which SaveToFile then
// stores in one go. The numeric Write overloads place their bytes through StoreLE or a plain push,
// and wide text goes through StoreUnits. The UTF-8 functions first convert the text and then use
// the same lower-level writes. Since fields are only ever appended, the order of the calls is the
// layout of the file.
template <class T> void StoreLE(std::vector<std::uint8_t>& out, T v) {
    using U = std::conditional_t<
        sizeof(T) == 8, std::uint64_t,
        std::conditional_t<sizeof(T) == 4, std::uint32_t,
                           std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
    // Copying the bits into an unsigned integer lets a double or a signed value be shifted byte by
    // byte. The shifts give the same order on any host: 0x0102 is stored as 02 01.
    U u;
    std::memcpy(&u, &v, sizeof u);
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

// The UTF-16 code units of `v` in little-endian order, padded with NULs to `units` units.
void StoreUnits(std::vector<std::uint8_t>& out, std::u16string_view v, std::size_t units) {
    const std::size_t at = out.size();
    // The new bytes start as zero, so a short text is already padded; a text longer than the field
    // is cut by the min below.
    out.resize(at + 2 * units, 0);
    const std::size_t n = std::min(units, v.size());
    for (std::size_t i = 0; i < n; ++i) {
        out[at + 2 * i] = static_cast<std::uint8_t>(v[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<std::uint8_t>(v[i] >> 8);
    }
}
} // namespace

void BinaryWriter::Write(std::uint8_t v) {
    bytes_.push_back(v);
}
void BinaryWriter::Write(std::int8_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(char v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(std::uint16_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(std::int16_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(char16_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(std::uint32_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(std::int32_t v) {
    StoreLE(bytes_, v);
}
void BinaryWriter::Write(double v) {
    StoreLE(bytes_, v);
}

void BinaryWriter::Write(std::u16string_view v) {
    v = v.substr(0, v.find(u'\0'));
    // Lengths from 65534 on would need the archive's 32-bit escape, which the format as
    // ChemStation reads it here does not use.
    if (v.size() > 65533) {
        // Thrown before the marker is written, so the buffer keeps no half-written text.
        throw std::length_error("a text of " + std::to_string(v.size()) +
                                " characters is too long for the results file (at most 65533)");
    }
    Write(std::uint8_t{0xFF});
    Write(std::uint8_t{0xFE});
    Write(std::uint8_t{0xFF});
    // The length byte FF is taken as the sign of the long form, so 255 itself needs that form: 254
    // is stored as FE, 255 as FF FF 00.
    if (v.size() < 255) {
        Write(static_cast<std::uint8_t>(v.size()));
    } else {
        Write(std::uint8_t{0xFF});
        Write(static_cast<std::uint16_t>(v.size()));
    }
    StoreUnits(bytes_, v, v.size());
}

void BinaryWriter::Write(std::u16string_view v, int len) {
    StoreUnits(bytes_, v, static_cast<std::size_t>(std::max(len, 0)));
}

void BinaryWriter::WriteString(std::string_view utf8) {
    Write(platform::Utf8ToUtf16(utf8));
}

void BinaryWriter::WriteString(std::string_view utf8, int len) {
    Write(platform::Utf8ToUtf16(utf8), len);
}

void BinaryWriter::WriteAnsiString(std::string_view utf8) {
    const std::string ansi = platform::Utf8ToAnsi(utf8);
    // The limit is tested after the conversion because the 16-bit prefix counts ANSI bytes, not
    // UTF-8 ones.
    if (ansi.size() > 0xFFFF) {
        throw std::length_error("a text of " + std::to_string(ansi.size()) +
                                " bytes is too long for a counted string (at most 65535)");
    }
    Write(static_cast<std::uint16_t>(ansi.size()));
    WriteBytes(ansi);
}

void BinaryWriter::WriteAnsiString(std::string_view utf8, int len) {
    std::string ansi = platform::Utf8ToAnsi(utf8);
    // One resize both pads and cuts. A text that fills the field gets no closing zero;
    // ReadAnsiString(len) then takes all len bytes.
    ansi.resize(static_cast<std::size_t>(std::max(len, 0)), '\0');
    WriteBytes(ansi);
}

void BinaryWriter::WriteBytes(std::string_view raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

void BinaryWriter::SaveToFile(const std::string& path) const {
    platform::WriteFileAtomically(path, bytes_);
}

} // namespace sorvane
