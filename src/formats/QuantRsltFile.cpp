// SPDX-License-Identifier: MIT
// Loading and saving the results file.
#include "formats/QuantRsltFile.h"

#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"
#include "platform/BlockPool.h"

namespace sorvane {
namespace {

// Where `istdCpndLocation` sits inside the results fields.
constexpr std::uint64_t kLocationOffsetInResults = 258;

// The smallest a 2009 record can be (every text empty): a claimed count is checked against
// it before anything is allocated.
std::size_t Min2009RecordSize() {
    // Measured by writing a default-constructed record once, not added up by hand, so the bound
    // follows any change to the record's Serialize methods.
    static const std::size_t size = [] {
        BinaryWriter w;
        TQuant_RsltFile_Rec().Serialize(w, 0);
        return w.Size();
    }();
    return size;
}

// Tells apart, in the entry pool, the layouts and conversions the same bytes may go through.
std::uint64_t LayoutTag(QuantLayout layout, int version) {
    // The layout takes the upper 32 bits and the version the lower 32. The cast through uint32
    // keeps a negative version from sign-extending over the layout: version -1 fills only the
    // lower half.
    return (static_cast<std::uint64_t>(layout) << 32) | static_cast<std::uint32_t>(version);
}

// Entry, 270 bytes of result fields and primary hit, in file order: 1024 + 270 + 122 = 1416 bytes
// for Pre_D_00_00 and 1024 + 270 + 194 = 1488 for D_00_00. It must agree with what ReadFixed
// consumes per record, because the claimed count is checked against it.
std::size_t FixedRecordSize(QuantLayout layout) {
    switch (layout) {
    case QuantLayout::Pre_D_00_00:
        return 1024 + 270 + TQuant_Single_Hit::GetPre_D_00_00_Size();
    case QuantLayout::D_00_00:
        return 1024 + 270 + TQuant_Single_Hit::Get2002Size();
    default:
        return TQuant_CpndEntry_2002::GetSize() + 270 + TQuant_Single_Hit::Get2002Size();
    }
}

} // namespace

namespace {
platform::BlockPool& RecordPool() {
    // Never destroyed: records of objects destroyed at exit go back to it.
    static auto* pool = new platform::BlockPool(sizeof(TQuant_RsltFile_Rec));
    return *pool;
}
} // namespace

void* TQuant_RsltFile_Rec::operator new(std::size_t size) {
    // Pool blocks have exactly the size of this struct, so a derived type of another size goes to
    // the global heap.
    return size == sizeof(TQuant_RsltFile_Rec) ? RecordPool().Allocate() : ::operator new(size);
}

void TQuant_RsltFile_Rec::operator delete(void* p, std::size_t size) noexcept {
    // The same size test as in operator new; if the two differed, a block would be returned to the
    // wrong allocator.
    if (size == sizeof(TQuant_RsltFile_Rec)) {
        RecordPool().Free(p);
    } else {
        ::operator delete(p);
    }
}

TQuant_RsltFile_MemMap::TQuant_RsltFile_MemMap(std::string fileName)
    : fileName(std::move(fileName)) {}

// The level index is left alone, so a reload computes its response factors for the level chosen
// before. The environment is left too, until the next load overwrites it.
void TQuant_RsltFile_MemMap::Clear() {
    header.nResults = 0;
    header.nTimeRefs = 0;
    header.nIstds = 0;
    mainResults.clear();
    alternateHits.clear();
    locationOffsets_.clear();
    loadFactorsIndex_.reset();
}

void TQuant_RsltFile_MemMap::Load() {
    // Clearing before the file is opened means that a failed open leaves an empty image and not
    // the previous file's records.
    Clear();
    BinaryReader br = BinaryReader::FromFile(fileName);
    LoadFrom(br);
}

void TQuant_RsltFile_MemMap::LoadFromMemory(std::vector<std::uint8_t> bytes) {
    Clear();
    BinaryReader br(std::move(bytes), fileName);
    LoadFrom(br);
}

void TQuant_RsltFile_MemMap::LoadFrom(BinaryReader& br) {
    LoadedLayout = DetectLayout(br, kRsltFileLayoutOffset, kRsltFileClassName);
    if (LoadedLayout == QuantLayout::L2009) {
        Serialize(br, 0);
    } else {
        ReadFixed(br, LoadedLayout);
    }
    // Linking waits until all records are read, since a record may name an internal standard that
    // comes later in the list, for instance record 0 pointing at record 5.
    LinkIstds(locationOffsets_);
    SetResponseFactors();
    // Lets the first SetSampleLevel skip a second run for the same index. The member is an
    // optional because -1 is itself a real index value, meaning no level.
    loadFactorsIndex_ = SampleLevelIndex;
    SetQValues();
}

void TQuant_RsltFile_MemMap::ReadFixed(BinaryReader& br, QuantLayout layout) {
    // Layout detection has already used this reader, so reading starts over from the beginning.
    br.Reset();
    header.nResults = br.ReadInt16();
    header.nTimeRefs = br.ReadInt16();
    header.nIstds = br.ReadUInt16();
    int iVersion = 0;
    if (layout == QuantLayout::L2002) {
        TQuant_Environment_2002 old;
        old.ReadFrom2002File(br);
        header.env.ConvertQuantEnvironment(old);
    } else {
        TQuant_Environment_PRE_D_00_00 old;
        old.ReadPre_D_00_00_File(br);
        // The file's own version number steers the entry conversion below. It is also part of the
        // pool tag, so equal bytes converted under different versions are kept apart.
        iVersion = old.internalVersionNum;
        header.env.ConvertQuantEnvironment(old);
    }
    // The 0 is the file offset of the count being checked: nResults is the first field of these
    // layouts.
    br.RequireElements(header.nResults, FixedRecordSize(layout), 0, "compound records");
    TQuant_CpndEntry scratch;
    const std::uint64_t tag = LayoutTag(layout, iVersion);
    for (int i = 0; i < header.nResults; ++i) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        const std::uint64_t start = br.Position();
        const auto position = static_cast<std::size_t>(i);
        if (layout == QuantLayout::L2002) {
            rec->dbEntry = entryPool->Read(br, tag, position, scratch,
                                           [](BinaryReader& r, TQuant_CpndEntry& e) {
                                               TQuant_CpndEntry_2002 old;
                                               old.Read2002Format(r);
                                               // `scratch` is reused for every record, so it is
                                               // reset first; otherwise a field the conversion
                                               // leaves alone would keep the previous compound's
                                               // value.
                                               e = TQuant_CpndEntry();
                                               e.ConvertQuantCmpdEntry(old);
                                           });
            rec->rslt.Read2002Format(br);
        } else {
            // A results file's conversion takes nothing from the record's position.
            rec->dbEntry = entryPool->Read(br, tag, position, scratch,
                                           [iVersion, i](BinaryReader& r, TQuant_CpndEntry& e) {
                                               TQuant_CpndEntry_PRE_D_00_00 old;
                                               old.ReadPre_D_00_00_Format(r);
                                               e = TQuant_CpndEntry();
                                               e.ConvertQuantCmpdEntry(old, iVersion, nullptr, i);
                                           });
            // Both older layouts have the same entry format and differ only in the size of the
            // hit, 122 or 194 bytes.
            if (layout == QuantLayout::D_00_00) {
                rec->rslt.ReadD_00_00_Format(br);
            } else {
                rec->rslt.ReadPre_D_00_00_Format(br);
            }
        }
        // Sharing comes after the results are read, because only then are the level values known.
        rec->rslt.rf = entryPool->SharedLevelValues(position, *rec->rslt.rf);
        const std::uint64_t entrySize = layout == QuantLayout::L2002
                                            ? TQuant_CpndEntry_2002::GetSize()
                                            : TQuant_CpndEntry_PRE_D_00_00::GetSize();
        // Kept so that an error about a bad internal-standard location can name the exact byte.
        // `start` was taken before the entry was read, hence the entry size is added.
        locationOffsets_.push_back(start + entrySize + kLocationOffsetInResults);
        mainResults.push_back(std::move(rec));
    }
    const std::uint64_t hitSize = layout == QuantLayout::Pre_D_00_00
                                      ? TQuant_Single_Hit::GetPre_D_00_00_Size()
                                      : TQuant_Single_Hit::Get2002Size();
    // These layouts store no count of alternate hits: they fill the rest of the file. A remainder
    // smaller than a hit is ignored, so 400 bytes left at 194 each give 2 hits and 12 unread
    // bytes.
    const std::uint64_t nHits = br.Remaining() / hitSize;
    alternateHits.reserve(nHits);
    for (std::uint64_t i = 0; i < nHits; ++i) {
        TQuant_Single_Hit& hit = alternateHits.emplace_back();
        hit.MemMap = this;
        if (layout == QuantLayout::Pre_D_00_00) {
            hit.ReadPre_D_00_00_Format(br);
        } else if (layout == QuantLayout::D_00_00) {
            hit.ReadD_00_00_Format(br);
        } else {
            hit.Read2002Format(br);
        }
    }
}

// --- 2009 archive ----------------------------------------------------------------------------

void TQuant_RsltFile_MemMap::SerializeVersion(BinaryReader& ar) {
    // The schema number is consumed to keep the position right, but its value is not used.
    ar.ReadUInt16();
}
void TQuant_RsltFile_MemMap::SerializeVersion(BinaryWriter& ar) const {
    ar.Write(kSchema2009);
}

void TQuant_RsltFile_MemMap::SerializeClass(BinaryReader& ar) {
    ar.ReadByte(); // the new-class tag, FF FF, is not checked
    ar.ReadByte();
    SerializeVersion(ar);
    // The class name is skipped by its stored length and not compared here; DetectLayout was given
    // the expected name earlier.
    const std::uint16_t n = ar.ReadUInt16();
    ar.ReadBytes(n);
}

void TQuant_RsltFile_MemMap::SerializeClass(BinaryWriter& ar) const {
    ar.Write(std::uint8_t{0xFF});
    ar.Write(std::uint8_t{0xFF});
    SerializeVersion(ar);
    ar.Write(static_cast<std::uint16_t>(kRsltFileClassName.size()));
    ar.WriteBytes(kRsltFileClassName);
}

// Reads the stored data only; linking, response factors and Q values are left to LoadFrom. It
// clears the image itself because it is public and may be called on a filled one.
void TQuant_RsltFile_MemMap::Serialize(BinaryReader& ar, int nVersion) {
    Clear();
    ar.Reset();
    SerializeClass(ar);
    header.nResults = ar.ReadInt16();
    header.nTimeRefs = ar.ReadInt16();
    header.nIstds = ar.ReadUInt16();
    header.env.Serialize(ar, nVersion);
    const std::uint64_t countAt = ar.Position();
    // This 32-bit count drives the loop; the 16-bit `header.nResults` is only stored.
    const std::int32_t nRecords = ar.ReadInt32();
    ar.RequireElements(nRecords, Min2009RecordSize(), countAt, "compound records");
    // The clamp keeps a negative count from turning into a huge unsigned size.
    mainResults.reserve(static_cast<std::size_t>(std::max(nRecords, 0)));
    locationOffsets_.reserve(static_cast<std::size_t>(std::max(nRecords, 0)));
    TQuant_CpndEntry scratch;
    for (std::int32_t i = 0; i < nRecords; ++i) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = entryPool->Read(
            ar, LayoutTag(QuantLayout::L2009, nVersion), static_cast<std::size_t>(i), scratch,
            [nVersion](BinaryReader& r, TQuant_CpndEntry& e) { e.Serialize(r, nVersion); });
        // The entry has just been read and its texts vary in length, so the current position is
        // used here instead of a fixed entry size.
        locationOffsets_.push_back(ar.Position() + kLocationOffsetInResults);
        rec->rslt.Serialize(ar, nVersion);
        rec->rslt.rf = entryPool->SharedLevelValues(static_cast<std::size_t>(i), *rec->rslt.rf);
        mainResults.push_back(std::move(rec));
    }
    const std::uint64_t hitsAt = ar.Position();
    const std::int32_t nHits = ar.ReadInt32();
    ar.RequireElements(nHits, TQuant_Single_Hit::Get2002Size(), hitsAt, "alternate hits");
    alternateHits.reserve(static_cast<std::size_t>(std::max(nHits, 0)));
    for (std::int32_t i = 0; i < nHits; ++i) {
        TQuant_Single_Hit& hit = alternateHits.emplace_back();
        hit.MemMap = this;
        hit.Serialize(ar, nVersion);
    }
}

// Must write the fields in exactly the order the reading overload takes them. The output is the
// 2009 layout whatever `LoadedLayout` says.
void TQuant_RsltFile_MemMap::Serialize(BinaryWriter& ar, int nVersion) const {
    SerializeClass(ar);
    // Written as it stands in the header, while the record count below comes from `mainResults`;
    // code that adds or removes records has to update the header itself.
    ar.Write(header.nResults);
    ar.Write(header.nTimeRefs);
    ar.Write(header.nIstds);
    header.env.Serialize(ar, nVersion);
    ar.Write(static_cast<std::int32_t>(mainResults.size()));
    for (const auto& rec : mainResults) {
        rec->Serialize(ar, nVersion);
    }
    ar.Write(static_cast<std::int32_t>(alternateHits.size()));
    for (const TQuant_Single_Hit& hit : alternateHits) {
        hit.Serialize(ar, nVersion);
    }
}

std::vector<std::uint8_t> TQuant_RsltFile_MemMap::SaveToMemory() const {
    BinaryWriter w;
    Serialize(w, 0);
    return w.TakeBytes();
}

void TQuant_RsltFile_MemMap::Save() const {
    // The whole image is built in memory first, so an exception while serializing leaves the file
    // on disk untouched.
    BinaryWriter w;
    Serialize(w, 0);
    w.SaveToFile(fileName);
}

} // namespace sorvane
