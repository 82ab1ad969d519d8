// SPDX-License-Identifier: MIT
#pragma once
// The method-wide quantitation settings that open every results file and quantitation database:
// `TQuant_Environment` (the current record, identical in memory and in the 2009 layout), its two
// older fixed layouts and the level identifier of those layouts.
//
// Units: `refWin`, `nonRefWin`, `corrWin` and `rt_radius` are milliseconds.  Texts are UTF-8.
#include "formats/QuantLayout.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>

namespace sorvane {

class BinaryReader;
class BinaryWriter;

// Calibration level identifier of the older layouts: a fixed ANSI field of 4 bytes.
class TQuant_Level_ID {
  public:
    std::string string_form;

    void ReadPre_D_00_00_File(BinaryReader& br);
    void Read2002File(BinaryReader& br);
    // `string_form` up to its first NUL.
    std::string GetID() const;
    // `string_form` as a decimal integer, 0 when it is not one.
    int token_form() const;
    bool IsEmpty() const { return token_form() == 0; }
    void Empty() { string_form.clear(); }
    int GetHashCode() const { return token_form(); }
    bool Equals(const TQuant_Level_ID& other) const { return token_form() == other.token_form(); }
    static constexpr int GetSize() { return 4; }
};

// Pre-D.00.00 layout (also used by D.00.00 files): 794 packed bytes.
struct TQuant_Environment_PRE_D_00_00 {
    std::uint32_t refWin = 0;
    std::int16_t refWinType = 0;
    std::uint32_t nonRefWin = 0;
    std::int16_t nonRefWinType = 0;
    std::uint32_t corrWin = 0;
    double multiplier = 0;
    double defSampleAmt = 0;
    std::int16_t internalVersionNum = 0;
    std::string unused; // 6 bytes
    std::int16_t outputType = 0;
    std::uint16_t toScreen = 0;
    std::uint16_t toPrinter = 0;
    std::uint16_t toFile = 0;
    std::uint16_t runMethod = 0;
    std::string rptFileName; // 80 bytes
    std::int16_t singleCpndNum = 0;
    std::array<TQuant_Level_ID, QUANT_NUM_CALIB_LEVELS> level_id;
    std::int16_t quantByHeight = 0;
    std::string title;        // 50 bytes
    std::string db_timestamp; // 26 bytes
    std::string defUnitsStr;  // 8 bytes
    std::int16_t defCurveFit = 0;
    std::array<std::string, QUANT_NUM_CALIB_LEVELS> calStdFileName; // 12 bytes each
    std::uint16_t rteint = 0;
    std::uint32_t rt_radius = 0;
    std::string paramFile; // 13 bytes
    double defIstdConc = 0;
    std::array<double, QUANT_NUM_CALIB_LEVELS> unusedLvlConc{};
    std::string calStdDirName; // 67 bytes

    static constexpr int GetSize() { return QUANT_NUM_CALIB_LEVELS * 4 + 714; } // 794
    void ReadPre_D_00_00_File(BinaryReader& br);
};

// 2002 layout: 12,478 packed bytes, wide text (level identifiers stay 8-bit).
struct TQuant_Environment_2002 {
    std::uint32_t refWin = 0;
    std::int16_t refWinType = 0;
    std::uint32_t nonRefWin = 0;
    std::int16_t nonRefWinType = 0;
    std::uint32_t corrWin = 0;
    double multiplier = 0;
    double defSampleAmt = 0;
    std::int16_t internalVersionNum = 0;
    std::int16_t outputType = 0;
    std::uint16_t toScreen = 0;
    std::uint16_t toPrinter = 0;
    std::uint16_t toFile = 0;
    std::uint16_t runMethod = 0;
    std::string rptFileName; // 261 units
    std::int16_t singleCpndNum = 0;
    std::array<TQuant_Level_ID, QUANT_NUM_CALIB_LEVELS> level_id;
    std::int16_t quantByHeight = 0;
    std::string title;        // 50 units
    std::string db_timestamp; // 26 units
    std::string defUnitsStr;  // 8 units
    std::int16_t defCurveFit = 0;
    std::array<std::string, QUANT_NUM_CALIB_LEVELS> calStdFileName; // 261 units each
    std::uint16_t rteint = 0;
    std::uint32_t rt_radius = 0;
    std::string paramFile; // 261 units
    double defIstdConc = 0;
    std::array<double, QUANT_NUM_CALIB_LEVELS> unusedLvlConc{};
    std::string calStdDirName; // 261 units

    static constexpr int GetSize() { return QUANT_NUM_CALIB_LEVELS * 4 + 12398; } // 12,478
    void ReadFrom2002File(BinaryReader& br);
};

// The current record.  A new environment has empty texts, zero numbers and `calibrated` 0.
struct TQuant_Environment {
    // Not stored: a file whose last-write time stands in for an unparsable `db_timestamp`.
    std::string FileName;
    std::uint32_t refWin = 0;
    std::int16_t refWinType = 0;
    std::uint32_t nonRefWin = 0;
    std::int16_t nonRefWinType = 0;
    std::uint32_t corrWin = 0;
    double multiplier = 0;
    double defSampleAmt = 0;
    std::int16_t internalVersionNum = 0;
    std::int16_t outputType = 0;
    std::uint16_t toScreen = 0;
    std::uint16_t toPrinter = 0;
    std::uint16_t toFile = 0;
    std::uint16_t runMethod = 0;
    std::string rptFileName;
    std::int16_t singleCpndNum = 0;
    // Identifier of calibration level 1..20; empty where the level is not used.
    std::array<std::string, QUANT_NUM_CALIB_LEVELS> level_id;
    std::int16_t quantByHeight = 0;
    std::string title;
    std::string db_timestamp;
    // Not stored: `db_timestamp` parsed (ParseTimestamp) whenever it is read or converted.
    TDateTime calibrated = 0;
    std::string defUnitsStr;
    std::int16_t defCurveFit = 0;
    std::array<std::string, QUANT_NUM_CALIB_LEVELS> calStdFileName;
    std::uint16_t rteint = 0;
    std::uint32_t rt_radius = 0;
    std::string paramFile;
    double defIstdConc = 0;
    std::array<double, QUANT_NUM_CALIB_LEVELS> unusedLvlConc{};
    std::string calStdDirName;

    // The 2009 layout in both directions (`nVersion` selects nothing).  Reading sets
    // `calibrated`; ReadError when the data ends early.
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;

    // Fill from an old record: numbers and texts copied, `level_id[i]` = GetID of level i,
    // `calibrated` parsed with `FileName` as fallback, `internalVersionNum` = 5,
    // `unusedLvlConc` left as it is.
    void ConvertQuantEnvironment(const TQuant_Environment_PRE_D_00_00& old);
    void ConvertQuantEnvironment(const TQuant_Environment_2002& old);
};

} // namespace sorvane
