// SPDX-License-Identifier: MIT
#include "columns/DataCompound.h"

#include "columns/PrePostValues.h"
#include "datafolder/XFDataMs.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFKovatsMac.h"
#include "datafolder/XFQuant.h"
#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"
#include "platform/Regional.h"

namespace sorvane {

// Resolves one grid cell's address to the data behind it. The accessors turn a null data file or
// an unloaded file into a null pointer; the pointers they do return lead into objects the data
// file holds, so callers never own them. Results() feeds CompoundAt(), whose range check
// hasCompound() and Compound() rely on. GetReview() and SetReview() use the compound's section
// name as the key into the comment file, and the functions in values read through PrePost() with
// the caller's default as fallback.
const TQuant_RsltFile_MemMap* TDataCompound::Results() const {
    if (DataFile == nullptr || !DataFile->QuantRes->IsLoaded()) {
        return nullptr;
    }
    return &DataFile->QuantRes->obj();
}

const TQuant_RsltFile_Rec* TDataCompound::CompoundAt(std::int64_t index) const {
    const TQuant_RsltFile_MemMap* results = Results();
    // The signed 64-bit test keeps a negative index from becoming a huge unsigned one: -1 or -2
    // stops here, and with 5 records index 4 is the last accepted.
    if (results == nullptr || index < 0 ||
        index >= static_cast<std::int64_t>(results->mainResults.size())) {
        return nullptr;
    }
    return results->mainResults[static_cast<std::size_t>(index)].get();
}

bool TDataCompound::hasCompound() const {
    return CompoundAt(iCompound) != nullptr;
}

const TQuant_RsltFile_Rec* TDataCompound::Compound() const {
    return CompoundAt(iCompound);
}

const TQuant_Environment* TDataCompound::Environment() const {
    const TQuant_RsltFile_MemMap* results = Results();
    return results ? &results->header.env : nullptr;
}

const TMemIniFile* TDataCompound::PrePost() const {
    // A missing INI file loads as empty content; for the columns it is not loaded.
    if (DataFile == nullptr || !DataFile->PrePost->IsLoaded() || !DataFile->PrePost->Exists()) {
        return nullptr;
    }
    return DataFile->PrePost->mem();
}

const TDataMs* TDataCompound::DataMs() const {
    if (DataFile == nullptr || !DataFile->DataMs->IsLoaded()) {
        return nullptr;
    }
    return &DataFile->DataMs->obj();
}

const TXFKovatsMac* TDataCompound::KovatsMac() const {
    if (DataFile == nullptr || !DataFile->KovatsMac->IsLoaded()) {
        return nullptr;
    }
    return DataFile->KovatsMac.get();
}

std::string TDataCompound::CompoundNameForIniSection() const {
    const TQuant_RsltFile_Rec* rec = Compound();
    // SetReview() reads this empty name as "no compound", so it must stay distinct from a real
    // section name.
    if (rec == nullptr) {
        return {};
    }
    return TXFQuantInf::SectionName(rec->dbEntry->sequentialRecordNumber,
                                    rec->dbEntry->compound_name);
}

std::string TDataCompound::GetReview() const {
    if (DataFile == nullptr || !DataFile->QuantInf->IsLoaded() || !hasCompound()) {
        return {};
    }
    return DataFile->QuantInf->ReadComment(CompoundNameForIniSection());
}

bool TDataCompound::SetReview(const std::string& value) const {
    if (DataFile == nullptr) {
        return false;
    }
    TXFQuantInf& inf = *DataFile->QuantInf;
    const std::string section = CompoundNameForIniSection();
    // Without a compound there is no section to write to: an empty name would put the comment
    // into the file's nameless "[]" section.
    if (inf.ini() != nullptr && !section.empty()) {
        // The refresh below is reached only when nothing was passed to the writer; another one
        // after this call would reload the file twice.
        return inf.WriteComment(section, value); // refreshes the file itself
    }
    inf.Refresh(true);
    return false;
}

namespace values {

std::string PrePostString(const TDataCompound& dc, std::string_view section, std::string_view key,
                          std::string_view def) {
    const TMemIniFile* ini = dc.PrePost();
    // The default serves two cases: it is returned when no INI is available, and it is handed to
    // the reader for its own fallback. The same holds for the integer and real variants.
    return ini ? ini->ReadString(section, key, def) : std::string(def);
}

std::int32_t PrePostInt(const TDataCompound& dc, std::string_view section, std::string_view key,
                        std::int32_t def) {
    const TMemIniFile* ini = dc.PrePost();
    return ini ? ini->ReadInteger(section, key, def) : def;
}

double PrePostReal(const TDataCompound& dc, std::string_view section, std::string_view key,
                   double def) {
    const TMemIniFile* ini = dc.PrePost();
    return ini ? ini->ReadFloat(section, key, def, platform::SystemRegionalSettings()) : def;
}

} // namespace values

} // namespace sorvane
