// SPDX-License-Identifier: MIT
#pragma once
// The four layout generations of the results file and the quantitation database, the constants
// of the formats, and the recognition of a file's layout.
#include <cstdint>
#include <string_view>

namespace sorvane {

class BinaryReader;

inline constexpr int QUANT_NUM_CALIB_LEVELS = 20;
inline constexpr int QUANT_NUM_QUALIFIER_IONS = 3;
inline constexpr int QUANT_UNITS_STRLEN = 8;
inline constexpr int QUANT_INT_PARAM_FILE_LENGTH = 13;
inline constexpr int QUANT_LEGACY_CPND_NAME_LEN = 40;
inline constexpr int QUANT_MAX_PATH = 260; // _MAX_PATH

// The layout value: the environment's `internalVersionNum` in the fixed layouts; 2009 stands for
// the archive layout (and is the schema number its writer stores).
enum class QuantLayout : std::int16_t {
    Pre_D_00_00 = 3,
    D_00_00 = 4,
    L2002 = 5,
    L2009 = 2009,
};

inline constexpr std::int16_t kSchema2009 = 2009;
inline constexpr std::string_view kRsltFileClassName = "QUANT_RSLTFILE_MEMMAP";
inline constexpr std::string_view kQdbClassName = "QUANT_QDB_MEMMAP";
inline constexpr std::uint64_t kRsltFileLayoutOffset = 38;
inline constexpr std::uint64_t kQdbLayoutOffset = 32;

// "Pre-D.00.00", "D.00.00", "2002", "2009".
const char* LayoutName(QuantLayout layout);

// A file that opens with the FF FF new-class tag followed by `className` is a 2009 archive,
// whatever else it holds; otherwise the Int16 at `layoutOffset` decides (3, 4, 5, anything else
// 2009).  Throws ReadError when the file is too short to hold that Int16.
QuantLayout DetectLayout(const BinaryReader& br, std::uint64_t layoutOffset,
                         std::string_view className);

} // namespace sorvane
