// SPDX-License-Identifier: MIT
#pragma once
// The quantitation database of a method (`<method>.M/qdb.mth`): the environment and the
// compound entries in database order.  Sorvane only reads it.
#include "formats/QuantCpndEntry.h"
#include "formats/QuantEnvironment.h"
#include "formats/QuantLayout.h"
#include "formats/ReadError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

class BinaryReader;
class BinaryWriter;

// Index entry of the old databases (4 bytes).
struct TQuant_IndexEntry_Pre_D_00_00 {
    std::uint16_t bTimeRefPeak = 0;
    std::int16_t istd_peak = 0;
    static constexpr int GetSize() { return 4; }
};

// The old database image, used only while loading: environment at byte 0, `size_in_entries`
// and the index at byte 1024, the entries at byte 2048.
struct TQuant_QDB_MemMap_Pre_D_00_00 {
    TQuant_Environment_PRE_D_00_00 env;
    std::uint16_t size_in_entries = 0;
    std::vector<TQuant_IndexEntry_Pre_D_00_00> compound_index;
    std::vector<TQuant_CpndEntry_PRE_D_00_00> dbRec;
    void Read(BinaryReader& br);
};

class TQuant_QDB_MemMap {
  public:
    explicit TQuant_QDB_MemMap(std::string fileName = {}) : fileName(std::move(fileName)) {}

    std::string fileName;
    TQuant_Environment env;
    // Entry k has `sequentialRecordNumber` k in a consistent database.  No ISTD links, no RRFs.
    std::vector<TQuant_CpndEntry> dbRec;
    // The layout the last Load found.
    QuantLayout LoadedLayout = QuantLayout::L2009;

    // Replaces the image with the file's contents; afterwards `env.internalVersionNum` is 2009.
    // Throws ReadError (file, byte offset) on a truncated or inconsistent file; the image may
    // then hold a partial list.
    void Load();
    void LoadFromMemory(std::vector<std::uint8_t> bytes);

    // One reader per layout, each from byte 0.
    void ReadFromPre_D_00_00_File(BinaryReader& br);
    void ReadFromD_00_00_File(BinaryReader& br) { ReadFromPre_D_00_00_File(br); }
    void ReadFrom2002File(BinaryReader& br);
    void ReadFrom2009File(BinaryReader& br);

    void Serialize(BinaryReader& ar, int nVersion);
    void Serialize(BinaryWriter& ar, int nVersion) const;
    void SerializeClass(BinaryReader& ar);
    void SerializeClass(BinaryWriter& ar) const;
    void SerializeVersion(BinaryReader& ar);
    void SerializeVersion(BinaryWriter& ar) const;

  private:
    void LoadFrom(BinaryReader& br);
};

} // namespace sorvane
