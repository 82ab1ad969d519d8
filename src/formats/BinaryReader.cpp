// SPDX-License-Identifier: MIT
#include "formats/BinaryReader.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstring>
#include <limits>

namespace sorvane {

// Turns the bytes of a file into numbers and UTF-8 text, with one position that moves forward as
// fields are read. Each constructor stores the bytes in one owner and points the bytes_ view at
// it; the reads then go through Take, which checks the range before it moves pos_. PeekBytesAt
// does its own check and leaves the position alone. Wide text, fixed or counted, is converted by
// WideToUtf8. Failures are thrown as ReadError with the file name and an offset.
BinaryReader::BinaryReader(std::vector<std::uint8_t> bytes, std::string fileName)
    : ownedBytes_(std::move(bytes)), bytes_(ownedBytes_), fileName_(std::move(fileName)) {}

BinaryReader::BinaryReader(platform::FileBytes bytes, std::string fileName)
    : BinaryReader(platform::FileContent(std::move(bytes)), std::move(fileName)) {}

// The view is built from content_, not from the parameter, which has been moved from by then. This
// relies on content_ being declared before bytes_.
BinaryReader::BinaryReader(platform::FileContent content, std::string fileName)
    : content_(std::move(content)), bytes_(content_.data(), content_.size()),
      fileName_(std::move(fileName)) {}

BinaryReader::BinaryReader(platform::ReusedFileBytes bytes, std::string fileName)
    : reused_(std::move(bytes)), bytes_(reused_.bytes()), fileName_(std::move(fileName)) {}

// A FileError from the platform layer is rethrown as ReadError, so a caller has one error type to
// catch for both opening and parsing.
BinaryReader BinaryReader::FromFile(const std::string& path) {
    try {
        platform::ReusedFileBytes bytes;
        platform::ReadFileBytesInto(path, bytes.bytes());
        return BinaryReader(std::move(bytes), path);
    } catch (const platform::FileError& e) {
        throw ReadError(path, 0, e.what());
    }
}

void BinaryReader::Fail(const std::string& message) const {
    throw ReadError(fileName_, pos_, message);
}

void BinaryReader::FailPastEnd(std::uint64_t n) const {
    Fail("reading " + std::to_string(n) + " bytes at byte " + std::to_string(pos_) +
         " runs past the end of the file (" + std::to_string(bytes_.size()) + " bytes)");
}

std::string BinaryReader::ReadBytes(std::size_t n) {
    const std::uint8_t* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::string BinaryReader::PeekBytesAt(std::uint64_t offset, std::size_t n) const {
    // The offset is tested first so that the subtraction cannot wrap. Fail is not used because the
    // error must carry the requested offset, not pos_.
    if (offset > bytes_.size() || n > bytes_.size() - offset) {
        throw ReadError(fileName_, offset,
                        "reading " + std::to_string(n) + " bytes at byte " +
                            std::to_string(offset) + " runs past the end of the file (" +
                            std::to_string(bytes_.size()) + " bytes)");
    }
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), n);
}

std::string BinaryReader::ReadAnsiString(int len) {
    // The whole field is consumed even when its text is shorter, so the next field starts in the
    // right place: with len 4, the bytes 41 42 00 00 give "AB" and move the position by 4. A
    // negative len reads nothing.
    const std::string raw = ReadBytes(static_cast<std::size_t>(std::max(len, 0)));
    return platform::AnsiToUtf8(std::string_view(raw).substr(0, raw.find('\0')));
}

namespace {
std::string WideToUtf8(const std::uint8_t* p, std::size_t units, bool cutAtNul) {
    const auto unit = [p](std::size_t i) {
        return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    };
    std::size_t n = units;
    if (cutAtNul) {
        n = 0;
        while (n < units && unit(n) != 0) {
            ++n;
        }
    }
    // Most stored texts are ASCII: their units are copied as they are, with no text in between
    // (and a fixed field's text holds only its own length, not the field's).
    std::string text(n, '\0');
    // Narrowing a unit to one byte is right only below 0x80. A unit 0x00E9 would leave the lone
    // byte E9, which is not valid UTF-8, so a single such unit discards this copy and the text is
    // converted from its units again.
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = unit(i);
        ascii = ascii && c < 0x80;
        text[i] = static_cast<char>(c);
    }
    if (ascii) {
        return text;
    }
    std::u16string w(n, u'\0');
    for (std::size_t i = 0; i < n; ++i) {
        w[i] = unit(i);
    }
    return platform::Utf16ToUtf8(w);
}
} // namespace

std::string BinaryReader::ReadString(int len) {
    const auto units = static_cast<std::size_t>(std::max(len, 0));
    return WideToUtf8(Take(2 * units), units, true);
}

std::string BinaryReader::ReadAnsiString() {
    const std::uint16_t n = ReadUInt16();
    return platform::AnsiToUtf8(ReadBytes(n));
}

// The bytes FF FE FF 02 41 00 42 00 give n = 2 and "AB". A length byte of FF is no length but says
// that a 16-bit one follows. NULs inside the counted text are kept.
std::string BinaryReader::ReadString() {
    const std::uint64_t start = pos_;
    Take(3); // the FF FE marker and the FF that announces a Unicode string
    std::size_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadUInt16();
    }
    if (2 * n > Remaining()) {
        const std::uint64_t at = pos_;
        // The marker and length are already consumed here, so the position is put back to the
        // start of the text before the throw.
        pos_ = start;
        throw ReadError(fileName_, at,
                        "text at byte " + std::to_string(start) + " claims " + std::to_string(n) +
                            " characters, but only " + std::to_string(bytes_.size() - at) +
                            " bytes remain in the file (" + std::to_string(bytes_.size()) +
                            " bytes)");
    }
    if (n == 0) {
        return {}; // most of a record's texts are empty
    }
    return WideToUtf8(Take(2 * n), n, false);
}

// Dividing the remaining bytes avoids a product that could overflow: with 100 bytes left and
// elements of at least 8, a count of 12 passes and 13 throws. A zero or negative count passes, and
// an element size of 0 is taken as 1.
void BinaryReader::RequireElements(std::int64_t count, std::size_t minElementSize,
                                   std::uint64_t countOffset, const std::string& what) const {
    if (count <= 0) {
        return;
    }
    const std::uint64_t remaining = Remaining();
    if (static_cast<std::uint64_t>(count) > remaining / std::max<std::size_t>(minElementSize, 1)) {
        throw ReadError(fileName_, countOffset,
                        "the count of " + what + " at byte " + std::to_string(countOffset) +
                            " is " + std::to_string(count) + ", but only " +
                            std::to_string(remaining) + " bytes remain, room for at most " +
                            std::to_string(remaining / std::max<std::size_t>(minElementSize, 1)) +
                            " (file of " + std::to_string(bytes_.size()) + " bytes)");
    }
}

std::int32_t BinaryReader::GetSize() const {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min<std::uint64_t>(bytes_.size(), kMax));
}

void BinaryReader::Seek(std::uint64_t offset) {
    // An offset equal to the size is allowed and leaves nothing to read. On failure the position
    // stays as it was.
    if (offset > bytes_.size()) {
        Fail("byte " + std::to_string(offset) + " lies past the end of the file (" +
             std::to_string(bytes_.size()) + " bytes)");
    }
    pos_ = offset;
}

} // namespace sorvane
