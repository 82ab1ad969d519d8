// SPDX-License-Identifier: MIT
#pragma once
// One compound of a quantitation method: `TQuant_CpndEntry` with its sub-records (identical in
// memory and in the 2009 layout), the two older fixed layouts and the conversions from them.
//
// Units: ion masses (`mz`) are twentieths of an m/z unit (1380 = m/z 69.0); UInt32 retention
// times are milliseconds; `rt_d_left` / `rt_d_right` are minutes; a qualifier's `rel_response`
// is thousandths of the target response (1000 = 100 %).  Texts are UTF-8.
//
// The sub-records are plain values: copying one is its Clone (a calibration level's copy
// includes the derived `rf` and `rrf`).
#include "formats/QuantLayout.h"

#include <array>
#include <cstdint>
#include <string>

namespace sorvane {

class BinaryReader;
class BinaryWriter;
struct TQuant_QDB_MemMap_Pre_D_00_00;

struct TQuant_Qualifier_Ion {
    std::uint16_t mz = 0;           // twentieths of m/z; <= 1 means no qualifier
    std::uint16_t rel_response = 0; // thousandths of the target response
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 4 bytes, same in 2002
    void Read2002Format(BinaryReader& br) { ReadPre_D_00_00_Format(br); }
};

struct TQuant_Target_Additional_info {
    std::string paramFile;
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void Read2002Format(BinaryReader& br); // 522 bytes
};

// Pre-D.00.00 target additional info (15 bytes): a UInt16 nothing uses, then the file name.
struct TQuant_Target_Additional_info_PRE_D_00_00 {
    std::uint16_t unused = 0;
    std::string paramFile; // 13 bytes
    void ReadPre_D_00_00_Format(BinaryReader& br);
};

struct TQuant_Qualifier_Additional_Info {
    std::uint16_t areaSum = 0;
    std::string paramFile;
    std::uint16_t pct_uncertain = 0;
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 17 bytes
    void Read2002Format(BinaryReader& br);         // 526 bytes
};

struct TQuant_Calib_Level_Info {
    double conc = 0;     // concentration of the level; -1 (or any value <= 0) = level unused
    double response = 0; // response of the level; <= 0 = level unused
    std::uint16_t avg_counter = 0;
    // Not stored: response factor and relative response factor (TQuant_RsltFile_MemMap).
    double rf = 0;
    double rrf = 0;
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 18 bytes, same in 2002
    void Read2002Format(BinaryReader& br) { ReadPre_D_00_00_Format(br); }
};

struct TQuant_Aux_Reporting_Info {
    std::array<double, 18> auxRep{};
    std::string cpndType;
    std::string casNo; // CAS number
    std::string msDBname;
    std::int32_t entryNo = 0;
    std::array<std::string, 3> userDefString;
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 240 bytes
    void Read2002Format(BinaryReader& br);         // 828 bytes
};

struct TQuant_Target_Signal {
    std::int16_t mz = 0;         // twentieths of m/z; 0 and negative values carry meanings
    std::uint32_t actual_rt = 0; // ms
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 6 bytes, same in 2002
    void Read2002Format(BinaryReader& br) { ReadPre_D_00_00_Format(br); }
};

// Pre-D.00.00 compound entry (also D.00.00): 1024 packed bytes.
struct TQuant_CpndEntry_PRE_D_00_00 {
    std::string compound_name; // 40 bytes
    std::array<TQuant_Qualifier_Ion, QUANT_NUM_QUALIFIER_IONS> qualifier_ion;
    std::string unusedRtRange; // 8 bytes
    std::uint16_t rt_win_modifier = 0;
    TQuant_Target_Additional_info_PRE_D_00_00 unused;
    TQuant_Target_Additional_info_PRE_D_00_00 tgt_addl_info;
    std::array<TQuant_Qualifier_Additional_Info, QUANT_NUM_QUALIFIER_IONS> qual_addl_info;
    std::string units_descriptor; // 8 bytes
    std::uint16_t curvefit_type = 0;
    std::array<TQuant_Calib_Level_Info, QUANT_NUM_CALIB_LEVELS> calib_level_info;
    double sampIstdConc = 0;
    std::uint16_t peakSelectCriterion = 0;
    std::int16_t uncert_modifier = 0;
    TQuant_Aux_Reporting_Info aux;
    TQuant_Target_Signal target_signal;
    std::uint16_t quantByHeight = 0;
    double rt_d_left = 0;
    double rt_d_right = 0;
    std::uint16_t maxHits = 0;
    std::uint16_t areaCorrMz = 0;
    double areaCorrFactor = 0;
    std::uint16_t ratioMethod = 0;
    std::string refSpecName; // 9 bytes
    std::string filler;      // 204 bytes
    std::uint16_t GCSigNum = 0;
    std::uint16_t bTimeRefPeak_ = 0;
    std::int16_t istd_peak_ = 0;
    std::uint16_t sequentialRecordNumber = 0;

    static constexpr int GetSize() { return 1024; }
    void ReadPre_D_00_00_Format(BinaryReader& br);
};

// 2002 compound entry: 3476 packed bytes, wide text.
struct TQuant_CpndEntry_2002 {
    std::string compound_name; // 40 units
    std::array<TQuant_Qualifier_Ion, QUANT_NUM_QUALIFIER_IONS> qualifier_ion;
    std::uint16_t rt_win_modifier = 0;
    TQuant_Target_Additional_info tgt_addl_info;
    std::array<TQuant_Qualifier_Additional_Info, QUANT_NUM_QUALIFIER_IONS> qual_addl_info;
    std::string units_descriptor; // 8 units
    std::uint16_t curvefit_type = 0;
    std::array<TQuant_Calib_Level_Info, QUANT_NUM_CALIB_LEVELS> calib_level_info;
    double sampIstdConc = 0;
    std::uint16_t peakSelectCriterion = 0;
    std::int16_t uncert_modifier = 0;
    TQuant_Aux_Reporting_Info aux;
    TQuant_Target_Signal target_signal;
    std::uint16_t quantByHeight = 0;
    double rt_d_left = 0;
    double rt_d_right = 0;
    std::uint16_t maxHits = 0;
    std::uint16_t areaCorrMz = 0;
    double areaCorrFactor = 0;
    std::uint16_t ratioMethod = 0;
    std::string refSpecName; // 9 units
    std::uint16_t GCSigNum = 0;
    std::uint16_t bTimeRefPeak_ = 0;
    std::int16_t istd_peak_ = 0;
    std::uint16_t sequentialRecordNumber = 0;

    // target info + 3 qualifier ions + 3 qualifier infos + aux + 20 levels + signal + 170.
    static constexpr int GetSize() { return 522 + 3 * 4 + 3 * 526 + 828 + 20 * 18 + 6 + 170; }
    void Read2002Format(BinaryReader& br);
};

// The current compound entry.  A new entry has empty texts, zero numbers and no `istd`.
struct TQuant_CpndEntry {
    std::string compound_name;
    std::array<TQuant_Qualifier_Ion, QUANT_NUM_QUALIFIER_IONS> qualifier_ion;
    std::uint16_t rt_win_modifier = 0;
    TQuant_Target_Additional_info tgt_addl_info;
    std::array<TQuant_Qualifier_Additional_Info, QUANT_NUM_QUALIFIER_IONS> qual_addl_info;
    std::string units_descriptor;
    std::uint16_t curvefit_type = 0;
    // Levels 1..20, in the order of the environment's `level_id`.
    std::array<TQuant_Calib_Level_Info, QUANT_NUM_CALIB_LEVELS> calib_level_info;
    double sampIstdConc = 0;
    std::uint16_t peakSelectCriterion = 0;
    std::int16_t uncert_modifier = 0;
    TQuant_Aux_Reporting_Info aux;
    TQuant_Target_Signal target_signal;
    std::uint16_t quantByHeight = 0;
    double rt_d_left = 0;  // minutes before actual_rt
    double rt_d_right = 0; // minutes after actual_rt
    std::uint16_t maxHits = 0;
    std::uint16_t areaCorrMz = 0;
    double areaCorrFactor = 0;
    std::uint16_t ratioMethod = 0;
    std::string refSpecName;
    std::uint16_t GCSigNum = 0;
    std::uint16_t bTimeRefPeak_ = 0;
    std::int16_t istd_peak_ = 0;
    std::uint16_t sequentialRecordNumber = 0; // position in the database, from 0

    // Not stored.  `istd`: non-owning link to the internal standard's entry (results files only,
    // set by TQuant_RsltFile_MemMap::SetIstds).  `AvgRRF` / `StdRRF`: mean and standard
    // deviation of the level RRFs (SetResponseFactors).
    const TQuant_CpndEntry* istd = nullptr;
    double AvgRRF = 0;
    double StdRRF = 0;

    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;

    // From a Pre-D.00.00 entry.  `iVersion`: the old environment's `internalVersionNum`
    // (`GCSigNum` is kept from 4 on, else 0); `pOldMemmap`: the old database image when the entry
    // comes from a database (its index entry `iEntryNum` supplies `bTimeRefPeak_` and
    // `istd_peak_` when `iVersion` < 3), nullptr for a results file.
    void ConvertQuantCmpdEntry(const TQuant_CpndEntry_PRE_D_00_00& old, int iVersion,
                               const TQuant_QDB_MemMap_Pre_D_00_00* pOldMemmap, int iEntryNum);
    void ConvertQuantCmpdEntry(const TQuant_CpndEntry_2002& old);

    // Each level's RF (response / concentration, 0 for an unused level).
    void ComputeLevelRfs();
    // Each level's RRF against `istd` (whose RFs must be computed), `AvgRRF` and `StdRRF` over
    // the used levels; all 0 without `istd`.
    void ComputeRrfs();

    // Copies every stored field and the levels' `rf` / `rrf`; keeps this entry's `istd`,
    // `AvgRRF` and `StdRRF`.
    void Clone(const TQuant_CpndEntry& source);
};

} // namespace sorvane
