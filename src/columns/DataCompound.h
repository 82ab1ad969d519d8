// SPDX-License-Identifier: MIT
#pragma once
// The address of one cell: a data file (the row) and, for compound values, the 0-based index of
// the compound in the data file's results records (-1 for the data file alone).  A plain value,
// copied freely; it owns nothing.  Every operation computes its answer from the files the data
// file holds in memory; only SetReview touches the disk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class TDataFile;
class TDataMs;
class TMemIniFile;
class TXFKovatsMac;
struct TQuant_Environment;
struct TQuant_RsltFile_Rec;
class TQuant_RsltFile_MemMap;

struct TDataCompound {
    TDataFile* DataFile = nullptr;
    std::int32_t iCompound = -1;

    bool hasDataFile() const { return DataFile != nullptr; }
    // The results file is loaded and 0 <= iCompound < its number of records.
    bool hasCompound() const;

    // The loaded results file's image, or null.
    const TQuant_RsltFile_MemMap* Results() const;
    // The results record at iCompound when hasCompound holds, else null.
    const TQuant_RsltFile_Rec* Compound() const;
    // The record at `index` of the loaded results file (the ISTD of a compound), or null.
    const TQuant_RsltFile_Rec* CompoundAt(std::int64_t index) const;
    // The environment of the loaded results file, or null.
    const TQuant_Environment* Environment() const;
    // The in-memory contents of the loaded PRE_POST.INI, or null (also when the file is missing).
    const TMemIniFile* PrePost() const;
    // The loaded DATA.MS reader, or null.
    const TDataMs* DataMs() const;
    // The loaded KOVATS.MAC, or null.
    const TXFKovatsMac* KovatsMac() const;

    // "%d:%s" of sequentialRecordNumber + 1 and the compound name with "[" and "]" replaced by
    // "_"; empty without a compound.
    std::string CompoundNameForIniSection() const;
    // The compound's review comment from the loaded comment file; empty otherwise.
    std::string GetReview() const;
    // Writes the review comment to the comment file on disk when the file has been read (its
    // writer exists) and there is a compound, then reloads the comment file in every case.
    // False when nothing could be written (no data file, no compound, no writer, a value with a
    // line break, a failed write: the last two are logged by the comment file).
    bool SetReview(const std::string& value) const;

    bool Equal(const TDataCompound& other) const {
        return DataFile == other.DataFile && iCompound == other.iCompound;
    }
};

} // namespace sorvane
