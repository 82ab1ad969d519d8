// SPDX-License-Identifier: MIT
#include "formats/QuantLayout.h"

#include "formats/BinaryReader.h"

namespace sorvane {

// Names the four layouts and works out which one a file uses. Detection looks first for the
// archive header and its class name, and only without a match falls back to the 16-bit number at
// the offset the caller supplies. `LayoutName` returns "2009" after the switch, so a value outside
// the enum gets that name too.
const char* LayoutName(QuantLayout layout) {
    switch (layout) {
    case QuantLayout::Pre_D_00_00:
        return "Pre-D.00.00";
    case QuantLayout::D_00_00:
        return "D.00.00";
    case QuantLayout::L2002:
        return "2002";
    case QuantLayout::L2009:
        break;
    }
    return "2009";
}

QuantLayout DetectLayout(const BinaryReader& br, std::uint64_t layoutOffset,
                         std::string_view className) {
    // Two tag bytes, two schema bytes and two length bytes precede the name. `QUANT_QDB_MEMMAP`
    // has 16 characters, so 22 bytes are needed; a shorter file skips this test.
    const std::uint64_t nameEnd = 6 + className.size();
    if (br.Size() >= nameEnd) {
        const std::string head = br.PeekBytesAt(0, nameEnd);
        // The length is little-endian. Casting to unsigned first keeps a byte of 0x80 or more from
        // sign-extending into the result.
        const auto nameLen = static_cast<std::size_t>(static_cast<std::uint8_t>(head[4]) |
                                                      static_cast<std::uint8_t>(head[5]) << 8);
        if (head.compare(0, 2, "\xFF\xFF") == 0 && nameLen == className.size() &&
            std::string_view(head).substr(6) == className) {
            return QuantLayout::L2009;
        }
    }
    if (br.Size() < layoutOffset + 2) {
        throw ReadError(br.FileName(), layoutOffset,
                        "the file is " + std::to_string(br.Size()) +
                            " bytes long, too short to hold its layout number at byte " +
                            std::to_string(layoutOffset));
    }
    // Reached only without a matching header, since in an archive this offset holds unrelated data
    // that could happen to be 3, 4 or 5. Bytes 05 00 give 5, the 2002 layout.
    const std::string word = br.PeekBytesAt(layoutOffset, 2);
    const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(word[0]) |
                                                 static_cast<std::uint8_t>(word[1]) << 8);
    switch (value) {
    case 3:
        return QuantLayout::Pre_D_00_00;
    case 4:
        return QuantLayout::D_00_00;
    case 5:
        return QuantLayout::L2002;
    default:
        return QuantLayout::L2009;
    }
}

} // namespace sorvane
