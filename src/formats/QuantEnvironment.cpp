// SPDX-License-Identifier: MIT
#include "formats/QuantEnvironment.h"

#include "formats/ArchiveIo.h"
#include "formats/Timestamp.h"

namespace sorvane {

// Decodes the quantitation environment from two fixed old layouts and the 2009 archive layout, and
// brings the old ones into the current record. The fixed readers take each field straight from the
// reader's current position, so their statement order is the file format and the caller must
// position the reader first. An old record is read whole into its own struct, then passed to
// `ConvertQuantEnvironment`. The 2009 layout needs no intermediate struct: one template walks the
// current record for both reading and writing. Both routes end with `calibrated` derived from
// `db_timestamp`.
void TQuant_Level_ID::ReadPre_D_00_00_File(BinaryReader& br) {
    string_form = br.ReadAnsiString(4);
}
void TQuant_Level_ID::Read2002File(BinaryReader& br) {
    string_form = br.ReadAnsiString(4);
}

// Without a NUL, `find` gives `npos` and `substr` returns the whole text, so an identifier that
// fills all 4 bytes survives intact.
std::string TQuant_Level_ID::GetID() const {
    return string_form.substr(0, string_form.find('\0'));
}

// `IsEmpty`, `Equals` and `GetHashCode` all go through this number, so "7" and "07" count as the
// same level there, while `GetID` keeps them distinct.
int TQuant_Level_ID::token_form() const {
    return DecimalValueOrZero(string_form);
}

// The fields are packed without padding and must add up to the 794 bytes of `GetSize`. The ones
// before `internalVersionNum` take 4+2+4+2+4+8+8 = 32 bytes, which puts it at `kQdbLayoutOffset`,
// where layout detection looks for it.
void TQuant_Environment_PRE_D_00_00::ReadPre_D_00_00_File(BinaryReader& br) {
    refWin = br.ReadUInt32();
    refWinType = br.ReadInt16();
    nonRefWin = br.ReadUInt32();
    nonRefWinType = br.ReadInt16();
    corrWin = br.ReadUInt32();
    multiplier = br.ReadDouble();
    defSampleAmt = br.ReadDouble();
    internalVersionNum = br.ReadInt16();
    // Must be consumed although conversion drops it: without these 6 bytes every later field would
    // be read from the wrong place.
    unused = br.ReadAnsiString(6);
    outputType = br.ReadInt16();
    toScreen = br.ReadUInt16();
    toPrinter = br.ReadUInt16();
    toFile = br.ReadUInt16();
    runMethod = br.ReadUInt16();
    rptFileName = br.ReadAnsiString(80);
    singleCpndNum = br.ReadInt16();
    for (TQuant_Level_ID& id : level_id) {
        id.ReadPre_D_00_00_File(br);
    }
    quantByHeight = br.ReadInt16();
    title = br.ReadAnsiString(50);
    db_timestamp = br.ReadAnsiString(26);
    defUnitsStr = br.ReadAnsiString(QUANT_UNITS_STRLEN);
    defCurveFit = br.ReadInt16();
    for (std::string& name : calStdFileName) {
        name = br.ReadAnsiString(12);
    }
    rteint = br.ReadUInt16();
    rt_radius = br.ReadUInt32();
    paramFile = br.ReadAnsiString(QUANT_INT_PARAM_FILE_LENGTH);
    defIstdConc = br.ReadDouble();
    for (double& c : unusedLvlConc) {
        c = br.ReadDouble();
    }
    calStdDirName = br.ReadAnsiString(67);
}

// Differs from the older reader in having no 6-byte gap after `internalVersionNum` and in its wide
// texts, where a length counts 2-byte units. Its size of 12,478 bytes is what the database reader
// subtracts to find the entry count.
void TQuant_Environment_2002::ReadFrom2002File(BinaryReader& br) {
    refWin = br.ReadUInt32();
    refWinType = br.ReadInt16();
    nonRefWin = br.ReadUInt32();
    nonRefWinType = br.ReadInt16();
    corrWin = br.ReadUInt32();
    multiplier = br.ReadDouble();
    defSampleAmt = br.ReadDouble();
    internalVersionNum = br.ReadInt16();
    outputType = br.ReadInt16();
    toScreen = br.ReadUInt16();
    toPrinter = br.ReadUInt16();
    toFile = br.ReadUInt16();
    runMethod = br.ReadUInt16();
    // The extra unit leaves room for a terminator: 261 units, or 522 bytes in the file.
    rptFileName = br.ReadString(QUANT_MAX_PATH + 1);
    singleCpndNum = br.ReadInt16();
    // Level identifiers stay 4 single bytes even here; reading them as wide text would shift the
    // rest of the record by 80 bytes.
    for (TQuant_Level_ID& id : level_id) {
        id.Read2002File(br);
    }
    quantByHeight = br.ReadInt16();
    title = br.ReadString(50);
    db_timestamp = br.ReadString(26);
    defUnitsStr = br.ReadString(QUANT_UNITS_STRLEN);
    defCurveFit = br.ReadInt16();
    for (std::string& name : calStdFileName) {
        name = br.ReadString(QUANT_MAX_PATH + 1);
    }
    rteint = br.ReadUInt16();
    rt_radius = br.ReadUInt32();
    paramFile = br.ReadString(QUANT_MAX_PATH + 1);
    defIstdConc = br.ReadDouble();
    for (double& c : unusedLvlConc) {
        c = br.ReadDouble();
    }
    calStdDirName = br.ReadString(QUANT_MAX_PATH + 1);
}

namespace {

// Reader and writer share this one field list so that the two directions cannot drift apart.
// Reordering, adding or removing a line changes the file format. `E` is const when writing.
template <class Ar, class E> void SerializeEnvironment(Ar& ar, E& e, int v) {
    using archive::Io;
    Io(ar, e.refWin, v);
    Io(ar, e.refWinType, v);
    Io(ar, e.nonRefWin, v);
    Io(ar, e.nonRefWinType, v);
    Io(ar, e.corrWin, v);
    Io(ar, e.multiplier, v);
    Io(ar, e.defSampleAmt, v);
    Io(ar, e.internalVersionNum, v);
    Io(ar, e.outputType, v);
    Io(ar, e.toScreen, v);
    Io(ar, e.toPrinter, v);
    Io(ar, e.toFile, v);
    Io(ar, e.runMethod, v);
    Io(ar, e.rptFileName, v);
    Io(ar, e.singleCpndNum, v);
    Io(ar, e.level_id, v);
    Io(ar, e.quantByHeight, v);
    Io(ar, e.title, v);
    Io(ar, e.db_timestamp, v);
    // Has to follow the `Io` call for `db_timestamp`. The branch must be compile-time, because the
    // writer passes a const record that cannot be assigned to. `FileName` is not in the stream, so
    // a fallback file must be set before reading.
    if constexpr (archive::kReading<Ar>) {
        e.calibrated = ParseTimestamp(e.db_timestamp, e.FileName);
    }
    Io(ar, e.defUnitsStr, v);
    Io(ar, e.defCurveFit, v);
    Io(ar, e.calStdFileName, v);
    Io(ar, e.rteint, v);
    Io(ar, e.rt_radius, v);
    Io(ar, e.paramFile, v);
    Io(ar, e.defIstdConc, v);
    Io(ar, e.unusedLvlConc, v);
    Io(ar, e.calStdDirName, v);
}

// The fields both old layouts share, under the same names.
template <class Old> void ConvertCommon(TQuant_Environment& e, const Old& o) {
    e.refWin = o.refWin;
    e.refWinType = o.refWinType;
    e.nonRefWin = o.nonRefWin;
    e.nonRefWinType = o.nonRefWinType;
    e.corrWin = o.corrWin;
    e.multiplier = o.multiplier;
    e.defSampleAmt = o.defSampleAmt;
    e.outputType = o.outputType;
    e.toScreen = o.toScreen;
    e.toPrinter = o.toPrinter;
    e.toFile = o.toFile;
    e.runMethod = o.runMethod;
    e.singleCpndNum = o.singleCpndNum;
    e.quantByHeight = o.quantByHeight;
    e.defCurveFit = o.defCurveFit;
    e.rteint = o.rteint;
    e.rt_radius = o.rt_radius;
    e.defIstdConc = o.defIstdConc;
    // The old readers already stopped each text at its first NUL and converted it to UTF-8.
    e.rptFileName = o.rptFileName;
    e.title = o.title;
    e.db_timestamp = o.db_timestamp;
    e.defUnitsStr = o.defUnitsStr;
    e.paramFile = o.paramFile;
    e.calStdDirName = o.calStdDirName;
    e.calStdFileName = o.calStdFileName;
    // The old levels are `TQuant_Level_ID` objects and the new ones plain strings, so this array
    // is converted one by one instead of assigned like `calStdFileName`.
    for (std::size_t i = 0; i < e.level_id.size(); ++i) {
        e.level_id[i] = o.level_id[i].GetID();
    }
    // Relies on `db_timestamp` having been copied above.
    e.calibrated = ParseTimestamp(e.db_timestamp, e.FileName);
    // The old number is not kept: a record that held 3 or 4 also becomes 5 here. Code that needs
    // the original must take it from the old struct.
    e.internalVersionNum = static_cast<std::int16_t>(QuantLayout::L2002);
}

} // namespace

void TQuant_Environment::Serialize(BinaryReader& ar, int nVersion) {
    SerializeEnvironment(ar, *this, nVersion);
}

void TQuant_Environment::Serialize(BinaryWriter& ar, int nVersion) const {
    SerializeEnvironment(ar, *this, nVersion);
}

void TQuant_Environment::ConvertQuantEnvironment(const TQuant_Environment_PRE_D_00_00& old) {
    ConvertCommon(*this, old);
}

void TQuant_Environment::ConvertQuantEnvironment(const TQuant_Environment_2002& old) {
    ConvertCommon(*this, old);
}

} // namespace sorvane
