// SPDX-License-Identifier: MIT
#include "formats/QuantQdb.h"

#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"

namespace sorvane {
namespace {

// Loads a quantitation database of any layout into one environment and one list of current
// entries, and can write the 2009 form. `Load` and `LoadFromMemory` both go through `LoadFrom`,
// which detects the layout and dispatches to the matching reader. Old data passes through
// temporary old structs and is converted entry by entry, while 2009 data is read straight into the
// current types. Each reader rewinds and empties `dbRec` itself, so it can also be called alone.
constexpr std::uint64_t kOldIndexOffset = 1024;
constexpr std::uint64_t kOldEntriesOffset = 2048;

// Measures a default-constructed entry by writing it to memory, so the figure follows `Serialize`
// when its fields change. It serves as the least room an entry can take when a count is checked,
// and is computed once.
std::size_t Min2009EntrySize() {
    static const std::size_t size = [] {
        BinaryWriter w;
        TQuant_CpndEntry().Serialize(w, 0);
        return w.Size();
    }();
    return size;
}

} // namespace

void TQuant_QDB_MemMap_Pre_D_00_00::Read(BinaryReader& br) {
    br.Reset();
    env.ReadPre_D_00_00_File(br);
    br.Seek(kOldIndexOffset);
    // The count occupies bytes 1024 and 1025, so the index starts at 1026. With 4 bytes per entry,
    // 255 of them end at byte 2046, just before the compound entries.
    size_in_entries = br.ReadUInt16();
    // Checked before `resize`, so that a damaged count is caught before memory is allocated for
    // it. The offset passed is that of the count, the value at fault, and the second check below
    // passes the same one.
    br.RequireElements(size_in_entries, TQuant_IndexEntry_Pre_D_00_00::GetSize(), kOldIndexOffset,
                       "index entries");
    compound_index.resize(size_in_entries);
    for (TQuant_IndexEntry_Pre_D_00_00& index : compound_index) {
        index.bTimeRefPeak = br.ReadUInt16();
        index.istd_peak = br.ReadInt16();
    }
    br.Seek(kOldEntriesOffset);
    br.RequireElements(size_in_entries, TQuant_CpndEntry_PRE_D_00_00::GetSize(), kOldIndexOffset,
                       "compound entries");
    dbRec.resize(size_in_entries);
    for (TQuant_CpndEntry_PRE_D_00_00& entry : dbRec) {
        entry.ReadPre_D_00_00_Format(br);
    }
}

void TQuant_QDB_MemMap::Load() {
    BinaryReader br = BinaryReader::FromFile(fileName);
    LoadFrom(br);
}

void TQuant_QDB_MemMap::LoadFromMemory(std::vector<std::uint8_t> bytes) {
    BinaryReader br(std::move(bytes), fileName);
    LoadFrom(br);
}

void TQuant_QDB_MemMap::LoadFrom(BinaryReader& br) {
    // Cleared before detection, which can throw, so a failed load does not leave the previous
    // file's entries behind.
    dbRec.clear();
    LoadedLayout = DetectLayout(br, kQdbLayoutOffset, kQdbClassName);
    switch (LoadedLayout) {
    case QuantLayout::Pre_D_00_00:
    case QuantLayout::D_00_00:
        ReadFromPre_D_00_00_File(br);
        break;
    case QuantLayout::L2002:
        ReadFrom2002File(br);
        break;
    case QuantLayout::L2009:
        ReadFrom2009File(br);
        break;
    }
    // Conversion leaves 5 here and an archive brings its own stored number; this makes them
    // uniform. `LoadedLayout` still tells which layout was found.
    env.internalVersionNum = kSchema2009;
}

void TQuant_QDB_MemMap::ReadFromPre_D_00_00_File(BinaryReader& br) {
    TQuant_QDB_MemMap_Pre_D_00_00 old;
    old.Read(br);
    env.ConvertQuantEnvironment(old.env);
    dbRec.clear();
    dbRec.reserve(old.size_in_entries);
    for (std::size_t k = 0; k < old.dbRec.size(); ++k) {
        // The version comes from `old.env` because `env` has already been set to 5 by the
        // conversion above. `old` is local, so the pointer is valid only during this function.
        dbRec.emplace_back().ConvertQuantCmpdEntry(old.dbRec[k], old.env.internalVersionNum, &old,
                                                   static_cast<int>(k));
    }
}

void TQuant_QDB_MemMap::ReadFrom2002File(BinaryReader& br) {
    br.Reset();
    TQuant_Environment_2002 old;
    old.ReadFrom2002File(br);
    const std::uint64_t envSize = TQuant_Environment_2002::GetSize();
    // This layout stores no entry count, so it follows from the file size, rounded down. The
    // environment was read first, which means the file holds at least `envSize` bytes and the
    // subtraction cannot wrap.
    const std::uint64_t n = (br.Size() - envSize) / TQuant_CpndEntry_2002::GetSize();
    env.ConvertQuantEnvironment(old);
    if (n > 0) {
        br.Skip(2); // two bytes between the environment and the first entry
    }
    dbRec.clear();
    dbRec.reserve(n);
    for (std::uint64_t k = 0; k < n; ++k) {
        TQuant_CpndEntry_2002 oldEntry;
        oldEntry.Read2002Format(br);
        dbRec.emplace_back().ConvertQuantCmpdEntry(oldEntry);
    }
}

void TQuant_QDB_MemMap::ReadFrom2009File(BinaryReader& br) {
    Serialize(br, 0);
}

void TQuant_QDB_MemMap::SerializeVersion(BinaryReader& ar) {
    ar.ReadUInt16();
}
void TQuant_QDB_MemMap::SerializeVersion(BinaryWriter& ar) const {
    ar.Write(kSchema2009);
}

// The name is skipped by its stored length and not compared, because a file can also get here
// through its layout number alone.
void TQuant_QDB_MemMap::SerializeClass(BinaryReader& ar) {
    ar.ReadByte(); // the new-class tag, FF FF, is not checked
    ar.ReadByte();
    SerializeVersion(ar);
    const std::uint16_t n = ar.ReadUInt16();
    ar.ReadBytes(n);
}

// Writes tag, schema, length and name, the byte order `DetectLayout` tests: length at byte 4, name
// at byte 6.
void TQuant_QDB_MemMap::SerializeClass(BinaryWriter& ar) const {
    ar.Write(std::uint8_t{0xFF});
    ar.Write(std::uint8_t{0xFF});
    SerializeVersion(ar);
    ar.Write(static_cast<std::uint16_t>(kQdbClassName.size()));
    ar.WriteBytes(kQdbClassName);
}

void TQuant_QDB_MemMap::Serialize(BinaryReader& ar, int nVersion) {
    ar.Reset();
    dbRec.clear();
    SerializeClass(ar);
    env.Serialize(ar, nVersion);
    const std::uint64_t countAt = ar.Position();
    const std::int32_t n = ar.ReadInt32();
    ar.RequireElements(n, Min2009EntrySize(), countAt, "compound entries");
    // The clamp keeps a negative count from becoming a huge unsigned size.
    dbRec.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t k = 0; k < n; ++k) {
        dbRec.emplace_back().Serialize(ar, nVersion);
    }
}

// Must mirror the reading overload: header, environment, 32-bit count, then the entries in list
// order.
void TQuant_QDB_MemMap::Serialize(BinaryWriter& ar, int nVersion) const {
    SerializeClass(ar);
    env.Serialize(ar, nVersion);
    ar.Write(static_cast<std::int32_t>(dbRec.size()));
    for (const TQuant_CpndEntry& e : dbRec) {
        e.Serialize(ar, nVersion);
    }
}

} // namespace sorvane
