// SPDX-License-Identifier: MIT
#pragma once
// The INI-backed watched files of a data folder: PRE_POST.INI and the per-method comment file.
// Each holds two INI objects over the file: `mem`, the in-memory copy that serves every read,
// and `ini`, the writer that changes the file on disk at once.  A load replaces both; a file
// that does not exist loads as an empty INI.
#include "datafolder/IniFile.h"
#include "datafolder/XFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sorvane {

class TXFIni : public TXFile {
  public:
    using TXFile::TXFile;
    ~TXFIni() override;

    // nullptr until the first load that succeeded.
    const TMemIniFile* mem() const { return mem_.get(); }
    TIniFile* ini() { return ini_.get(); }

    // Writes the value through the writer (which exists after the first load and creates the
    // file when it is missing; before that nothing is written), then reads the file again with
    // MustExist true so the new value shows at once.  A value the writer refuses (IniError: a line
    // break in it) or a failed write (platform::FileError: a full disk, a read-only file) is
    // logged, reported to WriteProblems() and gives false; the file is then refreshed.
    // When the file changed on disk since it was read and the key's value there differs from the
    // one read, nothing is written: the file is read again and the problem (Changed) logged and
    // reported.
    bool WriteValue(std::string_view section, std::string_view key, std::string_view value);

  protected:
    void LoadAction() override;
    bool LoadsMissingFile() const override { return true; }
    void LoadMissingAction() override;
    std::uint64_t MaxFileBytes() const override { return kMaxIniFileBytes; }

  private:
    std::unique_ptr<TMemIniFile> mem_;
    std::unique_ptr<TIniFile> ini_;
};

// <data folder>/PRE_POST.INI: the sample's run information, written by ChemStation, and the
// reviewer's decisions, written by Sorvane.  The getters read `mem` and give their default (empty
// text, the stated number) when nothing is loaded or the key is missing.
class TXFPrepost : public TXFIni {
  public:
    using TXFIni::TXFIni;

    std::string SeqFileName() const; // [Sequence] SeqFileName
    std::string MethFile() const;    // [Sequence] _methfile$
    std::string MethPath() const;    // [Sequence] _methpath$
    std::int32_t AlsBottle() const;  // [Sequence] ALS_Bottle, default 0
    std::string RunType() const;     // [Sequence] RunType
    std::string LevelId() const;     // [Sequence] LevelId, defaulting to Level_ID
    double Multiplier(double def, const platform::RegionalSettings& regional = {}) const;
    double SampleAmount(double def, const platform::RegionalSettings& regional = {}) const;
    std::string Miscinfo() const; // [POSTRUN] Miscinfo
    std::int32_t Reject() const;  // [Review] Reject, default 0
    std::string Comment() const;  // [Review] Comment

    // The four keys Sorvane writes (WriteValue).
    bool WriteRunType(std::string_view value) { return WriteValue("Sequence", "RunType", value); }
    bool WriteLevelId(std::string_view value) { return WriteValue("Sequence", "LevelId", value); }
    bool WriteReject(std::string_view value) { return WriteValue("Review", "Reject", value); }
    bool WriteComment(std::string_view value) { return WriteValue("Review", "Comment", value); }

  private:
    std::string Text(std::string_view section, std::string_view key) const;
};

// <data folder>/<method base name>.inf: one section per commented compound, key "Comment".
class TXFQuantInf : public TXFIni {
  public:
    using TXFIni::TXFIni;

    // "%d:%s" of sequentialRecordNumber + 1 and the compound name with every '[' and ']'
    // replaced by '_'.
    static std::string SectionName(std::int32_t sequentialRecordNumber,
                                   std::string_view compoundName);
    // The comment of a section; empty when the file is not loaded or has none.
    std::string ReadComment(std::string_view section) const;
    // Writes the comment (WriteValue: then refreshes with MustExist true).
    bool WriteComment(std::string_view section, std::string_view value) {
        return WriteValue(section, "Comment", value);
    }
};

} // namespace sorvane
