// SPDX-License-Identifier: MIT
#pragma once
// The quantitation results file of a data folder (`<method base name>.res`):
// `TQuant_RsltFile_MemMap` loads any of the four layouts, links each compound to its internal
// standard, computes response factors and Q values, and saves itself in the 2009 layout.
//
// The position of a record in `mainResults` equals the position of the compound in the method's
// database: the compound index used everywhere.  Missing reals are +infinity.
#include "formats/QuantCpndEntry.h"
#include "formats/QuantCpndEntryPool.h"
#include "formats/QuantEnvironment.h"
#include "formats/QuantLayout.h"
#include "formats/ReadError.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

class BinaryReader;
class BinaryWriter;
class TQuant_RsltFile_MemMap;
struct TQuant_Results;

// One peak hit.  The first 122 bytes are the same in every layout; the last 72 exist in the
// 2002 and 2009 layouts only.  Times are milliseconds.
struct TQuant_Single_Hit {
    std::uint16_t identifiedChemStation = 0;
    std::uint16_t qdel = 0;
    std::uint32_t group_rt = 0;
    std::uint32_t tgt_rt = 0;
    double response = 0;
    double determined_amt = 0;
    std::array<double, 3> qualifier_resp{};
    std::array<std::uint32_t, 3> qualifier_rt{};
    double amtRatio = 0;
    double respRatio = 0; // response relative to the internal standard
    std::uint32_t starting_time = 0;
    std::uint32_t ending_time = 0;
    double starting_baseline = 0;
    double ending_baseline = 0;
    std::uint16_t qValueKey = 0;
    std::uint32_t rtDiffKey = 0;
    double areaCorrResp = 0;
    std::uint16_t groupIndex = 0;
    std::uint16_t qValueChemStation = 0;
    std::array<double, 3> qualifier_st_bl{};
    std::array<double, 3> qualifier_end_bl{};
    std::array<std::uint32_t, 3> qualifier_st_time{};
    std::array<std::uint32_t, 3> qualifier_end_time{};

    // Not stored.  `Results`: the owning results of a primary hit; `MemMap`: the owning image of
    // an alternate hit.  `istd`: the primary hit of the internal standard's record (SetIstds).
    // `qValue`, `identified`: SetQValues.  `rrf`: SetResponseFactors (+inf = no value).
    TQuant_Results* Results = nullptr;
    TQuant_RsltFile_MemMap* MemMap = nullptr;
    const TQuant_Single_Hit* istd = nullptr;
    std::uint16_t qValue = 0;
    std::uint16_t identified = 0;
    double rrf = 0;

    static constexpr int GetPre_D_00_00_Size() { return 122; }
    static constexpr int Get2002Size() { return 122 + 72; }

    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br); // 122 bytes
    void ReadD_00_00_Format(BinaryReader& br);     // 194 bytes, the last 72 skipped
    void Read2002Format(BinaryReader& br);         // 194 bytes
    // Copies every field including `qValue`, `identified` and `rrf`; `istd` becomes nullptr.
    void Clone(const TQuant_Single_Hit& source);
};

// The quantitation result of one compound: 270 bytes, then the primary hit.  Copying is Clone:
// the copy's primary hit points back at the copy and has no `istd`.
struct TQuant_Results {
    std::int16_t modified = 0;
    std::uint32_t cpnd_rt_range_lo = 0; // ms
    std::uint32_t cpnd_rt_range_hi = 0; // ms
    std::array<double, 3> qual_ratio_lo{};
    std::array<double, 3> qual_ratio_hi{};
    std::array<double, 3> coeff{};
    double rho = 0;
    // Shared with the records of the same values (TQuant_LevelValuesRef; write through Edit()).
    TQuant_LevelValuesRef rf;
    double istdResponse = 0;
    std::int16_t istdCpndLocation = 0; // index in mainResults of the ISTD; negative = none
    std::uint32_t adjustedExpRt = 0;   // ms
    std::uint16_t alternateHitIndex = 0;
    std::uint16_t nTotalHits = 0;
    std::uint16_t primaryHitNumber = 0;
    TQuant_Single_Hit primaryHit;

    static constexpr int GetFieldsSize() { return 270; }

    TQuant_Results() { primaryHit.Results = this; }
    TQuant_Results(const TQuant_Results& other) { Clone(other); }
    TQuant_Results& operator=(const TQuant_Results& other) {
        Clone(other);
        return *this;
    }

    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void ReadPre_D_00_00_Format(BinaryReader& br);
    void ReadD_00_00_Format(BinaryReader& br);
    void Read2002Format(BinaryReader& br);
    void Clone(const TQuant_Results& source);
};

struct TQuant_RsltFile_Rec {
    // The compound's method entry, shared with every record of the same content (see
    // TQuant_CpndEntryRef: read through `->`, write through `Edit()`).
    TQuant_CpndEntryRef dbEntry;
    TQuant_Results rslt;

    // Provided (not defaulted), so that `make_unique<TQuant_RsltFile_Rec>()` runs the members'
    // own initialisers only instead of first zeroing the whole record: every member has an
    // initialiser, and a data set loads hundreds of thousands of records.
    TQuant_RsltFile_Rec() {} // NOLINT(modernize-use-equals-default)

    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    // Entry (converted with `iVersion`, see TQuant_CpndEntry; a private one: the results file's
    // load shares entries through its pool instead), results and primary hit.
    void ReadPre_D_00_00_Format(BinaryReader& br, int iVersion, int iEntryNum);
    void ReadD_00_00_Format(BinaryReader& br, int iVersion, int iEntryNum);
    void Read2002Format(BinaryReader& br);
    // Shares the source's entry (with its internal-standard link) and clones its results.
    void Clone(const TQuant_RsltFile_Rec& source);

    // Records come from a pool of blocks of their size (platform::BlockPool): a data set holds
    // tens of thousands of them, and fresh memory is what their loading costs most.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

struct TQuant_RsltFile_Hdr {
    std::int16_t nResults = 0;  // compound records (the 2009 layout uses its own Int32 count)
    std::int16_t nTimeRefs = 0; // time-reference compounds
    std::uint16_t nIstds = 0;   // internal standards
    TQuant_Environment env;
};

// Neither copyable nor movable: records and hits point into it.
class TQuant_RsltFile_MemMap {
  public:
    explicit TQuant_RsltFile_MemMap(std::string fileName = {});
    TQuant_RsltFile_MemMap(const TQuant_RsltFile_MemMap&) = delete;
    TQuant_RsltFile_MemMap& operator=(const TQuant_RsltFile_MemMap&) = delete;

    TQuant_RsltFile_Hdr header;
    std::vector<std::unique_ptr<TQuant_RsltFile_Rec>> mainResults;
    std::vector<TQuant_Single_Hit> alternateHits;
    std::string SampleLevel;
    std::int32_t SampleLevelIndex = -1; // 0..19 among env.level_id, -1 = none
    std::string fileName;
    // The layout the last Load found (2009 for a new image).
    QuantLayout LoadedLayout = QuantLayout::L2009;
    // Where loaded records get their shared compound entries (not owned; the program's pool
    // unless set before Load).
    TQuant_CpndEntryPool* entryPool = &TQuant_CpndEntryPool::Program();

    // Replaces the contents with the file's, then runs SetIstds, SetResponseFactors and
    // SetQValues.  Throws ReadError (file, byte offset) on a truncated or inconsistent file; the
    // image may then hold a partial list.
    void Load();
    // The same from bytes already in memory (`fileName` names them in errors).
    void LoadFromMemory(std::vector<std::uint8_t> bytes);
    // Stores the image in the 2009 layout to `fileName`, atomically.  Throws
    // platform::FileError when the file cannot be written, std::length_error for a text too
    // long for the layout (the file is then untouched).
    void Save() const;
    std::vector<std::uint8_t> SaveToMemory() const;

    // The 2009 layout: object header, counts, environment, records, alternate hits.
    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void SerializeClass(BinaryReader& ar);
    void SerializeClass(BinaryWriter& ar) const;
    void SerializeVersion(BinaryReader& ar);
    void SerializeVersion(BinaryWriter& ar) const;

    // Links every record with `istdCpndLocation` >= 0 to that record's entry and primary hit
    // (and unlinks the others).  Throws ReadError when a location lies past the last record.
    void SetIstds();
    // Stores the level, finds its index among `level_id` (ignoring case; -1 when absent) and
    // reruns SetResponseFactors; the first call after a load skips the run when the load's own
    // run used that very index (the data file applies its level after every load).
    void SetSampleLevel(const std::string& level);
    // Every level's RF and RRF, each compound's AvgRRF and StdRRF, and the primary hit's `rrf`
    // at SampleLevelIndex: complete after one run, whatever the order of compounds and ISTDs.
    void SetResponseFactors();
    void SetQValues();

  private:
    void Clear();
    void LoadFrom(BinaryReader& br);
    void ReadFixed(BinaryReader& br, QuantLayout layout);
    void LinkIstds(const std::vector<std::uint64_t>& locationOffsets);
    // File offset of each record's `istdCpndLocation` as last loaded, for error messages.
    std::vector<std::uint64_t> locationOffsets_;
    // The level index the last load computed the response factors with, until the next
    // SetSampleLevel.
    std::optional<std::int32_t> loadFactorsIndex_;
};

// Q value of one compound's primary hit from its qualifiers (used by SetQValues).
std::uint16_t ComputeQValue(const TQuant_RsltFile_Rec& rec, std::uint16_t* identifiedOut);

} // namespace sorvane
