// SPDX-License-Identifier: MIT
#include "formats/QuantCpndEntry.h"

#include "formats/ArchiveIo.h"
#include "formats/QuantQdb.h"

namespace sorvane {
namespace {
using archive::Io;

// Reads and writes the compound entry with its sub-records, and brings two older entry layouts
// into the current one. The current layout goes through the Serialize templates, which hold one
// field order for both directions and store texts as counted archive strings. The older layouts
// are only read, field by field at fixed widths: 8-bit text in the PRE_D_00_00 one, UTF-16 text in
// the 2002 one. An old record is read into its own type first, and ConvertQuantCmpdEntry then
// copies it into a TQuant_CpndEntry. In all three layouts the order of the calls is the order in
// the file.
constexpr int kWidePath = QUANT_MAX_PATH + 1; // 261 units

// T is deduced as const when the writing Serialize passes *this and as non-const when the reading
// one does, so one body fits both. The Io overload is picked by the archive type and the field's
// type, so changing a member's type also changes its width in the file.
template <class Ar, class T> void SerializeQualifierIon(Ar& ar, T& q, int v) {
    Io(ar, q.mz, v);
    Io(ar, q.rel_response, v);
}

template <class Ar, class T> void SerializeQualifierInfo(Ar& ar, T& q, int v) {
    Io(ar, q.areaSum, v);
    Io(ar, q.paramFile, v);
    Io(ar, q.pct_uncertain, v);
}

// Only these three members are stored. The level's rf and rrf are not, so reading leaves them at
// whatever they held.
template <class Ar, class T> void SerializeCalibLevel(Ar& ar, T& l, int v) {
    Io(ar, l.conc, v);
    Io(ar, l.response, v);
    Io(ar, l.avg_counter, v);
}

// The two arrays are stored element by element with no count in front, so their lengths are part
// of the format: changing one would shift every field after it, for old files as well as new ones.
template <class Ar, class T> void SerializeAux(Ar& ar, T& a, int v) {
    Io(ar, a.auxRep, v);
    Io(ar, a.cpndType, v);
    Io(ar, a.casNo, v);
    Io(ar, a.msDBname, v);
    Io(ar, a.entryNo, v);
    Io(ar, a.userDefString, v);
}

template <class Ar, class T> void SerializeTargetSignal(Ar& ar, T& t, int v) {
    Io(ar, t.mz, v);
    Io(ar, t.actual_rt, v);
}

// The order here is the stored record. Moving, adding or dropping a line makes existing files
// unreadable from that point on, because nothing in the data names a field. The version v is
// handed down to the nested records, but no template here branches on it.
template <class Ar, class E> void SerializeEntry(Ar& ar, E& e, int v) {
    Io(ar, e.compound_name, v);
    Io(ar, e.qualifier_ion, v);
    Io(ar, e.rt_win_modifier, v);
    Io(ar, e.tgt_addl_info, v);
    Io(ar, e.qual_addl_info, v);
    Io(ar, e.units_descriptor, v);
    Io(ar, e.curvefit_type, v);
    Io(ar, e.calib_level_info, v);
    Io(ar, e.sampIstdConc, v);
    Io(ar, e.peakSelectCriterion, v);
    Io(ar, e.uncert_modifier, v);
    Io(ar, e.aux, v);
    Io(ar, e.target_signal, v);
    Io(ar, e.quantByHeight, v);
    Io(ar, e.rt_d_left, v);
    Io(ar, e.rt_d_right, v);
    Io(ar, e.maxHits, v);
    Io(ar, e.areaCorrMz, v);
    Io(ar, e.areaCorrFactor, v);
    Io(ar, e.ratioMethod, v);
    Io(ar, e.refSpecName, v);
    Io(ar, e.GCSigNum, v);
    Io(ar, e.bTimeRefPeak_, v);
    Io(ar, e.istd_peak_, v);
    Io(ar, e.sequentialRecordNumber, v);
}

} // namespace

// --- sub-records: 2009 layout -------------------------------------------------------------

void TQuant_Qualifier_Ion::Serialize(BinaryReader& ar, int v) {
    SerializeQualifierIon(ar, *this, v);
}
void TQuant_Qualifier_Ion::Serialize(BinaryWriter& ar, int v) const {
    SerializeQualifierIon(ar, *this, v);
}
void TQuant_Target_Additional_info::Serialize(BinaryReader& ar, int v) {
    Io(ar, paramFile, v);
}
void TQuant_Target_Additional_info::Serialize(BinaryWriter& ar, int v) const {
    Io(ar, paramFile, v);
}
void TQuant_Qualifier_Additional_Info::Serialize(BinaryReader& ar, int v) {
    SerializeQualifierInfo(ar, *this, v);
}
void TQuant_Qualifier_Additional_Info::Serialize(BinaryWriter& ar, int v) const {
    SerializeQualifierInfo(ar, *this, v);
}
void TQuant_Calib_Level_Info::Serialize(BinaryReader& ar, int v) {
    SerializeCalibLevel(ar, *this, v);
}
void TQuant_Calib_Level_Info::Serialize(BinaryWriter& ar, int v) const {
    SerializeCalibLevel(ar, *this, v);
}
void TQuant_Aux_Reporting_Info::Serialize(BinaryReader& ar, int v) {
    SerializeAux(ar, *this, v);
}
void TQuant_Aux_Reporting_Info::Serialize(BinaryWriter& ar, int v) const {
    SerializeAux(ar, *this, v);
}
void TQuant_Target_Signal::Serialize(BinaryReader& ar, int v) {
    SerializeTargetSignal(ar, *this, v);
}
void TQuant_Target_Signal::Serialize(BinaryWriter& ar, int v) const {
    SerializeTargetSignal(ar, *this, v);
}

// --- sub-records: fixed layouts ------------------------------------------------------------

void TQuant_Qualifier_Ion::ReadPre_D_00_00_Format(BinaryReader& br) {
    mz = br.ReadUInt16();
    rel_response = br.ReadUInt16();
}

void TQuant_Target_Additional_info::Read2002Format(BinaryReader& br) {
    // Takes all 261 units, 522 bytes, however short the path is; the text ends at the first zero
    // unit.
    paramFile = br.ReadString(kWidePath);
}

void TQuant_Target_Additional_info_PRE_D_00_00::ReadPre_D_00_00_Format(BinaryReader& br) {
    // This number must be read although it goes no further, because it takes two bytes ahead of
    // the path.
    unused = br.ReadUInt16();
    paramFile = br.ReadAnsiString(QUANT_INT_PARAM_FILE_LENGTH);
}

void TQuant_Qualifier_Additional_Info::ReadPre_D_00_00_Format(BinaryReader& br) {
    areaSum = br.ReadUInt16();
    paramFile = br.ReadAnsiString(QUANT_INT_PARAM_FILE_LENGTH);
    pct_uncertain = br.ReadUInt16();
}

void TQuant_Qualifier_Additional_Info::Read2002Format(BinaryReader& br) {
    // The same three fields as in the older layout, but the path is now 261 wide units, so one
    // record takes 2 + 522 + 2 = 526 bytes.
    areaSum = br.ReadUInt16();
    paramFile = br.ReadString(kWidePath);
    pct_uncertain = br.ReadUInt16();
}

void TQuant_Calib_Level_Info::ReadPre_D_00_00_Format(BinaryReader& br) {
    // The fields lie packed, 8 + 8 + 2 = 18 bytes per level. Reading them one by one keeps any
    // padding of the struct in memory out of the matter.
    conc = br.ReadDouble();
    response = br.ReadDouble();
    avg_counter = br.ReadUInt16();
}

void TQuant_Aux_Reporting_Info::ReadPre_D_00_00_Format(BinaryReader& br) {
    for (double& d : auxRep) {
        d = br.ReadDouble();
    }
    cpndType = br.ReadAnsiString(8);
    casNo = br.ReadAnsiString(12);
    msDBname = br.ReadAnsiString(12);
    entryNo = br.ReadInt32();
    for (std::string& s : userDefString) {
        s = br.ReadAnsiString(20);
    }
}

void TQuant_Aux_Reporting_Info::Read2002Format(BinaryReader& br) {
    for (double& d : auxRep) {
        d = br.ReadDouble();
    }
    cpndType = br.ReadString(8);
    casNo = br.ReadString(12);
    // This field has QUANT_MAX_PATH units, 260 and not the 261 of kWidePath. Using the longer
    // constant would consume two bytes too many and shift entryNo and the strings after it.
    msDBname = br.ReadString(QUANT_MAX_PATH);
    entryNo = br.ReadInt32();
    for (std::string& s : userDefString) {
        s = br.ReadString(20);
    }
}

void TQuant_Target_Signal::ReadPre_D_00_00_Format(BinaryReader& br) {
    // The mass is read as signed here, while the qualifier ions read theirs as unsigned.
    mz = br.ReadInt16();
    actual_rt = br.ReadUInt32();
}

// --- old entries ---------------------------------------------------------------------------

void TQuant_CpndEntry_PRE_D_00_00::ReadPre_D_00_00_Format(BinaryReader& br) {
    // The record has no length or marker of its own, so every field must be consumed, used or not,
    // for the next entry to start in the right place. If the data ends early, the reader throws
    // ReadError and the fields read so far stay filled.
    compound_name = br.ReadAnsiString(QUANT_LEGACY_CPND_NAME_LEN);
    for (auto& q : qualifier_ion) {
        q.ReadPre_D_00_00_Format(br);
    }
    unusedRtRange = br.ReadAnsiString(8);
    rt_win_modifier = br.ReadUInt16();
    unused.ReadPre_D_00_00_Format(br);
    tgt_addl_info.ReadPre_D_00_00_Format(br);
    for (auto& q : qual_addl_info) {
        q.ReadPre_D_00_00_Format(br);
    }
    units_descriptor = br.ReadAnsiString(QUANT_UNITS_STRLEN);
    curvefit_type = br.ReadUInt16();
    for (auto& l : calib_level_info) {
        l.ReadPre_D_00_00_Format(br);
    }
    sampIstdConc = br.ReadDouble();
    peakSelectCriterion = br.ReadUInt16();
    uncert_modifier = br.ReadInt16();
    aux.ReadPre_D_00_00_Format(br);
    target_signal.ReadPre_D_00_00_Format(br);
    quantByHeight = br.ReadUInt16();
    rt_d_left = br.ReadDouble();
    rt_d_right = br.ReadDouble();
    maxHits = br.ReadUInt16();
    areaCorrMz = br.ReadUInt16();
    areaCorrFactor = br.ReadDouble();
    ratioMethod = br.ReadUInt16();
    refSpecName = br.ReadAnsiString(9);
    // These 204 bytes lie between refSpecName and GCSigNum. They are read to reach the last four
    // fields, and the conversion does not carry them over.
    filler = br.ReadAnsiString(204);
    GCSigNum = br.ReadUInt16();
    bTimeRefPeak_ = br.ReadUInt16();
    istd_peak_ = br.ReadInt16();
    sequentialRecordNumber = br.ReadUInt16();
}

void TQuant_CpndEntry_2002::Read2002Format(BinaryReader& br) {
    // Follows the older order without unusedRtRange, the unused block and the filler. Text lengths
    // now count UTF-16 units, so a length such as the 9 of refSpecName takes 18 bytes instead of
    // 9.
    compound_name = br.ReadString(QUANT_LEGACY_CPND_NAME_LEN);
    for (auto& q : qualifier_ion) {
        q.Read2002Format(br);
    }
    rt_win_modifier = br.ReadUInt16();
    tgt_addl_info.Read2002Format(br);
    for (auto& q : qual_addl_info) {
        q.Read2002Format(br);
    }
    units_descriptor = br.ReadString(QUANT_UNITS_STRLEN);
    curvefit_type = br.ReadUInt16();
    for (auto& l : calib_level_info) {
        l.Read2002Format(br);
    }
    sampIstdConc = br.ReadDouble();
    peakSelectCriterion = br.ReadUInt16();
    uncert_modifier = br.ReadInt16();
    aux.Read2002Format(br);
    target_signal.Read2002Format(br);
    quantByHeight = br.ReadUInt16();
    rt_d_left = br.ReadDouble();
    rt_d_right = br.ReadDouble();
    maxHits = br.ReadUInt16();
    areaCorrMz = br.ReadUInt16();
    areaCorrFactor = br.ReadDouble();
    ratioMethod = br.ReadUInt16();
    refSpecName = br.ReadString(9);
    GCSigNum = br.ReadUInt16();
    bTimeRefPeak_ = br.ReadUInt16();
    istd_peak_ = br.ReadInt16();
    sequentialRecordNumber = br.ReadUInt16();
}

// --- current entry -------------------------------------------------------------------------

void TQuant_CpndEntry::Serialize(BinaryReader& ar, int v) {
    SerializeEntry(ar, *this, v);
}
void TQuant_CpndEntry::Serialize(BinaryWriter& ar, int v) const {
    SerializeEntry(ar, *this, v);
}

namespace {
// The fields both old layouts hold under the same names and types.
template <class Old> void ConvertShared(TQuant_CpndEntry& e, const Old& o) {
    e.compound_name = o.compound_name;
    e.qualifier_ion = o.qualifier_ion;
    e.rt_win_modifier = o.rt_win_modifier;
    // Copied by member because the PRE_D_00_00 entry holds a different type here, one with an
    // extra unused number.
    e.tgt_addl_info.paramFile = o.tgt_addl_info.paramFile;
    e.qual_addl_info = o.qual_addl_info;
    e.units_descriptor = o.units_descriptor;
    e.curvefit_type = o.curvefit_type;
    // The levels' derived rf / rrf stay as they were.
    for (std::size_t i = 0; i < e.calib_level_info.size(); ++i) {
        // The index is bounded by the new entry's array, so the old one must have at least as many
        // levels.
        e.calib_level_info[i].conc = o.calib_level_info[i].conc;
        e.calib_level_info[i].response = o.calib_level_info[i].response;
        e.calib_level_info[i].avg_counter = o.calib_level_info[i].avg_counter;
    }
    e.sampIstdConc = o.sampIstdConc;
    e.peakSelectCriterion = o.peakSelectCriterion;
    e.uncert_modifier = o.uncert_modifier;
    e.aux = o.aux;
    e.target_signal = o.target_signal;
    e.quantByHeight = o.quantByHeight;
    e.rt_d_left = o.rt_d_left;
    e.rt_d_right = o.rt_d_right;
    e.maxHits = o.maxHits;
    e.areaCorrMz = o.areaCorrMz;
    e.areaCorrFactor = o.areaCorrFactor;
    e.ratioMethod = o.ratioMethod;
    e.refSpecName = o.refSpecName;
    e.sequentialRecordNumber = o.sequentialRecordNumber;
}
} // namespace

void TQuant_CpndEntry::ConvertQuantCmpdEntry(const TQuant_CpndEntry_PRE_D_00_00& old, int iVersion,
                                             const TQuant_QDB_MemMap_Pre_D_00_00* pOldMemmap,
                                             int iEntryNum) {
    // Leaves GCSigNum, bTimeRefPeak_ and istd_peak_ alone, since where they come from depends on
    // the version. They are set below on every path, so no earlier value survives.
    ConvertShared(*this, old);
    GCSigNum = iVersion >= 4 ? old.GCSigNum : 0;
    // From version 3 on, the entry itself holds the two peak fields. Before that they come from
    // the compound index, at the entry's own number: version 2 with entry 5 of 10 takes
    // compound_index[5]. A null map or a number outside the index gives 0 for both. Version 3 thus
    // uses the entry's peak fields but still gets GCSigNum 0.
    if (iVersion >= 3) {
        bTimeRefPeak_ = old.bTimeRefPeak_;
        istd_peak_ = old.istd_peak_;
    } else if (pOldMemmap != nullptr && iEntryNum >= 0 &&
               static_cast<std::size_t>(iEntryNum) < pOldMemmap->compound_index.size()) {
        const auto& index = pOldMemmap->compound_index[static_cast<std::size_t>(iEntryNum)];
        bTimeRefPeak_ = index.bTimeRefPeak;
        istd_peak_ = index.istd_peak;
    } else {
        bTimeRefPeak_ = 0;
        istd_peak_ = 0;
    }
}

void TQuant_CpndEntry::ConvertQuantCmpdEntry(const TQuant_CpndEntry_2002& old) {
    ConvertShared(*this, old);
    // The 2002 entry holds these three fields itself, so neither a version nor a compound index is
    // needed.
    GCSigNum = old.GCSigNum;
    bTimeRefPeak_ = old.bTimeRefPeak_;
    istd_peak_ = old.istd_peak_;
}

void TQuant_CpndEntry::Clone(const TQuant_CpndEntry& source) {
    // The assignment below overwrites every member, so the three that belong to this entry are
    // saved first and put back afterwards. The istd pointer therefore still refers to what this
    // entry pointed to, not to the source's.
    const TQuant_CpndEntry* keepIstd = istd;
    const double keepAvg = AvgRRF;
    const double keepStd = StdRRF;
    *this = source;
    istd = keepIstd;
    AvgRRF = keepAvg;
    StdRRF = keepStd;
}

} // namespace sorvane
