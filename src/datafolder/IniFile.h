// SPDX-License-Identifier: MIT
#pragma once
// The two ways Sorvane opens an INI file (rules and byte preservation: IniDocument.h).
// - TMemIniFile: the file read once into memory; reads and writes work on the copy, UpdateFile
//   saves it.  Used for every read of PRE_POST.INI and the comment file, and for .col files.
// - TIniFile: a direct writer; every write reads the file as it is now, changes that one line
//   and replaces the file in one step, so a write never loses what another program put there.
#include "datafolder/IniDocument.h"

#include <string>
#include <string_view>

namespace sorvane {

// Reads an INI file.  A missing file gives an empty document; a file that cannot be read or is
// larger than kMaxIniFileBytes throws platform::FileError naming the file.  `existsNow`: the
// caller has just found the path to exist, so it is read without asking first what it names.
IniDocument LoadIniDocument(const std::string& fileName, bool existsNow = false);

class TMemIniFile : public IniDocument {
  public:
    // An empty INI with no file.
    TMemIniFile() = default;
    // Reads the file (LoadIniDocument: a missing file gives an empty INI; throws FileError).
    explicit TMemIniFile(std::string fileName, bool existsNow = false);
    // Empty, for a file known not to exist (nothing is asked of the file system).
    static TMemIniFile Empty(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // As IniDocument's writes, with the file name in the IniError text.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Writes the text to FileName() in one step (platform::WriteFileAtomically).  Throws
    // IniError when there is no file name, platform::FileError when the write fails.
    void UpdateFile() const;

  private:
    std::string fileName_;
};

class TIniFile {
  public:
    // Nothing is read until the first call.
    explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

    // Each read looks at the file as it is now; a missing or unreadable file gives the defaults
    // (as the system's profile functions do).
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def,
                     const platform::RegionalSettings& regional = {}) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Each write reads the file (a missing one starts empty, ANSI, CR LF), changes the one line
    // and replaces the file in one step.  Throws IniError for a value the format cannot hold and
    // platform::FileError when the file cannot be read or written; the file is then unchanged.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

  private:
    IniDocument ReadOrEmpty() const;
    template <class Change> auto Modify(Change change);

    std::string fileName_;
};

} // namespace sorvane
