// SPDX-License-Identifier: MIT
// The records of a results file: hits, results and compound records.
#include "formats/ArchiveIo.h"
#include "formats/QuantRsltFile.h"

#include <type_traits>

namespace sorvane {
namespace {
using archive::Io;

// The first 122 bytes: the same in every layout.
template <class Ar, class H> void SerializeHitCommon(Ar& ar, H& h, int v) {
    // One template serves reading and writing, so the field order is defined once. That order is
    // the file format: moving, adding or resizing a field shifts everything after it and breaks
    // the 122-byte total.
    Io(ar, h.identifiedChemStation, v);
    Io(ar, h.qdel, v);
    Io(ar, h.group_rt, v);
    Io(ar, h.tgt_rt, v);
    Io(ar, h.response, v);
    Io(ar, h.determined_amt, v);
    Io(ar, h.qualifier_resp, v);
    Io(ar, h.qualifier_rt, v);
    Io(ar, h.amtRatio, v);
    Io(ar, h.respRatio, v);
    Io(ar, h.starting_time, v);
    Io(ar, h.ending_time, v);
    Io(ar, h.starting_baseline, v);
    Io(ar, h.ending_baseline, v);
    Io(ar, h.qValueKey, v);
    Io(ar, h.rtDiffKey, v);
    Io(ar, h.areaCorrResp, v);
    Io(ar, h.groupIndex, v);
    Io(ar, h.qValueChemStation, v);
}

// The 72 bytes that the 2002 and 2009 layouts add.
template <class Ar, class H> void SerializeHitExtra(Ar& ar, H& h, int v) {
    // Two arrays of three doubles and two of three 32-bit times: 24 + 24 + 12 + 12 = 72 bytes.
    Io(ar, h.qualifier_st_bl, v);
    Io(ar, h.qualifier_end_bl, v);
    Io(ar, h.qualifier_st_time, v);
    Io(ar, h.qualifier_end_time, v);
}

// The 270 bytes before the primary hit; the numbers are the same in every layout, so the
// fixed readers use this too.
template <class Ar, class R> void SerializeResultFields(Ar& ar, R& r, int v) {
    Io(ar, r.modified, v);
    Io(ar, r.cpnd_rt_range_lo, v);
    Io(ar, r.cpnd_rt_range_hi, v);
    Io(ar, r.qual_ratio_lo, v);
    Io(ar, r.qual_ratio_hi, v);
    Io(ar, r.coeff, v);
    Io(ar, r.rho, v);
    // A const record is being written to a file and only needs to look at the level values. A
    // mutable one is being filled, and since the values may be shared with other records, it must
    // go through Edit().
    if constexpr (std::is_const_v<R>) {
        Io(ar, *r.rf, v);
    } else {
        Io(ar, r.rf.Edit(), v);
    }
    Io(ar, r.istdResponse, v);
    // Starts at byte 258 of the fields: 90 bytes come before the level values, which take 160, and
    // `istdResponse` takes 8. kLocationOffsetInResults relies on this, so it must change with any
    // field placed earlier.
    Io(ar, r.istdCpndLocation, v);
    Io(ar, r.adjustedExpRt, v);
    Io(ar, r.alternateHitIndex, v);
    Io(ar, r.nTotalHits, v);
    Io(ar, r.primaryHitNumber, v);
}

} // namespace

// --- TQuant_Single_Hit ---------------------------------------------------------------------

void TQuant_Single_Hit::Serialize(BinaryReader& ar, int v) {
    SerializeHitCommon(ar, *this, v);
    SerializeHitExtra(ar, *this, v);
}

void TQuant_Single_Hit::Serialize(BinaryWriter& ar, int v) const {
    SerializeHitCommon(ar, *this, v);
    SerializeHitExtra(ar, *this, v);
}

// The four qualifier baseline and time arrays are not in this layout and keep their values, which
// are zeros in a new hit.
void TQuant_Single_Hit::ReadPre_D_00_00_Format(BinaryReader& br) {
    SerializeHitCommon(br, *this, 0);
}

void TQuant_Single_Hit::ReadD_00_00_Format(BinaryReader& br) {
    SerializeHitCommon(br, *this, 0);
    // Steps over 194 - 122 = 72 bytes so that the reader stands at the next record; the fields
    // they would fill stay unchanged.
    br.Skip(Get2002Size() - GetPre_D_00_00_Size());
}

void TQuant_Single_Hit::Read2002Format(BinaryReader& br) {
    Serialize(br, 0);
}

void TQuant_Single_Hit::Clone(const TQuant_Single_Hit& source) {
    // The assignment below copies the pointers as well, so this hit's own owners are saved first
    // and put back afterwards.
    TQuant_Results* keepResults = Results;
    TQuant_RsltFile_MemMap* keepMemMap = MemMap;
    *this = source;
    Results = keepResults;
    MemMap = keepMemMap;
    // The source's link points to a hit in the source's image, which may not live as long as this
    // copy. SetIstds makes a new link.
    istd = nullptr;
}

// --- TQuant_Results ------------------------------------------------------------------------

void TQuant_Results::Serialize(BinaryReader& ar, int v) {
    SerializeResultFields(ar, *this, v);
    primaryHit.Serialize(ar, v);
}

void TQuant_Results::Serialize(BinaryWriter& ar, int v) const {
    SerializeResultFields(ar, *this, v);
    primaryHit.Serialize(ar, v);
}

// The three fixed-layout readers take the same 270 bytes and differ only in how the primary hit is
// read.
void TQuant_Results::ReadPre_D_00_00_Format(BinaryReader& br) {
    SerializeResultFields(br, *this, 0);
    primaryHit.ReadPre_D_00_00_Format(br);
}

void TQuant_Results::ReadD_00_00_Format(BinaryReader& br) {
    SerializeResultFields(br, *this, 0);
    primaryHit.ReadD_00_00_Format(br);
}

void TQuant_Results::Read2002Format(BinaryReader& br) {
    SerializeResultFields(br, *this, 0);
    primaryHit.Read2002Format(br);
}

void TQuant_Results::Clone(const TQuant_Results& source) {
    // Without this check a self-assignment would lose the primary hit's `istd` link and its
    // `MemMap`.
    if (this == &source) {
        return;
    }
    // Copy construction and assignment both come through here, so a field added to the struct must
    // be added to this list too, or copies will silently lack it.
    modified = source.modified;
    cpnd_rt_range_lo = source.cpnd_rt_range_lo;
    cpnd_rt_range_hi = source.cpnd_rt_range_hi;
    qual_ratio_lo = source.qual_ratio_lo;
    qual_ratio_hi = source.qual_ratio_hi;
    coeff = source.coeff;
    rho = source.rho;
    rf = source.rf;
    istdResponse = source.istdResponse;
    istdCpndLocation = source.istdCpndLocation;
    adjustedExpRt = source.adjustedExpRt;
    alternateHitIndex = source.alternateHitIndex;
    nTotalHits = source.nTotalHits;
    primaryHitNumber = source.primaryHitNumber;
    primaryHit.Clone(source.primaryHit);
    // Needed for copy construction, where the new hit's owner is still null and the hit's Clone
    // keeps it that way.
    primaryHit.Results = this;
    primaryHit.MemMap = nullptr;
}

// --- TQuant_RsltFile_Rec -------------------------------------------------------------------

void TQuant_RsltFile_Rec::Serialize(BinaryReader& ar, int v) {
    // Edit() gives write access to an entry that may be shared; the file loader reads entries
    // through its pool instead of calling this.
    dbEntry.Edit().Serialize(ar, v);
    rslt.Serialize(ar, v);
}

void TQuant_RsltFile_Rec::Serialize(BinaryWriter& ar, int v) const {
    dbEntry->Serialize(ar, v);
    rslt.Serialize(ar, v);
}

void TQuant_RsltFile_Rec::ReadPre_D_00_00_Format(BinaryReader& br, int iVersion, int iEntryNum) {
    TQuant_CpndEntry_PRE_D_00_00 old;
    old.ReadPre_D_00_00_Format(br);
    dbEntry.Edit().ConvertQuantCmpdEntry(old, iVersion, nullptr, iEntryNum);
    rslt.ReadPre_D_00_00_Format(br);
}

void TQuant_RsltFile_Rec::ReadD_00_00_Format(BinaryReader& br, int iVersion, int iEntryNum) {
    TQuant_CpndEntry_PRE_D_00_00 old;
    // The entry format is the same as in the older layout, so its reader and conversion are
    // reused; only the results call differs.
    old.ReadPre_D_00_00_Format(br);
    dbEntry.Edit().ConvertQuantCmpdEntry(old, iVersion, nullptr, iEntryNum);
    rslt.ReadD_00_00_Format(br);
}

void TQuant_RsltFile_Rec::Read2002Format(BinaryReader& br) {
    TQuant_CpndEntry_2002 old;
    old.Read2002Format(br);
    dbEntry.Edit().ConvertQuantCmpdEntry(old);
    rslt.Read2002Format(br);
}

void TQuant_RsltFile_Rec::Clone(const TQuant_RsltFile_Rec& source) {
    // Only the reference is copied, so both records share one entry until one of them is edited.
    dbEntry = source.dbEntry;
    rslt.Clone(source.rslt);
}

} // namespace sorvane
