// SPDX-License-Identifier: MIT
#include "datafolder/IniFile.h"

#include "platform/FileSystem.h"

namespace sorvane {

namespace {
// A path that is not a file: a folder is an error, anything else (nothing there) an empty INI.
IniDocument NotAFile(const std::string& fileName, platform::PathKind kind) {
    if (kind == platform::PathKind::Directory) {
        throw platform::FileError(fileName, fileName + ": is a folder, not an INI file");
    }
    // The empty document makes every lookup fall back to the caller's default, and a later save
    // can create the file.
    return {};
}
} // namespace

IniDocument LoadIniDocument(const std::string& fileName, bool existsNow) {
    // A path found a moment ago is read at once, and what it names is asked only when the read
    // fails (one query fewer per file, which on a share is a round trip).
    if (!existsNow) {
        // Without the caller's word that the path exists, its kind is settled first, so a missing
        // file never reaches the read.
        const platform::PathKind kind = platform::GetPathKind(fileName);
        if (kind != platform::PathKind::File) {
            return NotAFile(fileName, kind);
        }
    }
    try {
        return IniDocument::FromBytes(platform::ReadWholeFileAsString(fileName, kMaxIniFileBytes));
    } catch (const platform::FileError&) {
        // The kind was already found to be File before the read, so asking again would add nothing
        // and the read error stands.
        if (!existsNow) {
            throw;
        }
        const platform::PathKind kind = platform::GetPathKind(fileName);
        // The file is there but could not be read or is too large. Giving an empty document here
        // would let TIniFile::Modify replace its contents with a single key.
        if (kind == platform::PathKind::File) {
            throw;
        }
        // The path vanished after the caller saw it, which counts as a missing file, or it names a
        // folder, which gets the clearer error.
        return NotAFile(fileName, kind);
    }
}

namespace {

// Runs the write and puts the file name in front of an IniError's text. Other exceptions pass
// through unchanged, and an empty name adds no prefix.
template <class Write> void WithFileName(const std::string& fileName, Write write) {
    try {
        write();
    } catch (const IniError& e) {
        throw IniError(fileName.empty() ? std::string(e.what()) : fileName + ": " + e.what());
    }
}

} // namespace

// ---- TMemIniFile ------------------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName, bool existsNow)
    : IniDocument(LoadIniDocument(fileName, existsNow)), fileName_(std::move(fileName)) {}

TMemIniFile TMemIniFile::Empty(std::string fileName) {
    TMemIniFile empty;
    empty.fileName_ = std::move(fileName);
    return empty;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // The IniDocument:: qualifier is needed: without it the call would find this method again and
    // recurse without end. The methods are not virtual, so a write through an IniDocument
    // reference skips the file name prefix.
    WithFileName(fileName_, [&] { IniDocument::WriteString(section, key, value); });
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WithFileName(fileName_, [&] { IniDocument::WriteInteger(section, key, value); });
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WithFileName(fileName_, [&] { IniDocument::WriteBool(section, key, value); });
}

void TMemIniFile::UpdateFile() const {
    if (fileName_.empty()) {
        throw IniError("an INI text without a file name cannot be saved");
    }
    // The whole file is replaced by the copy in memory, so changes another program saved since the
    // load are not kept.
    platform::WriteFileAtomically(fileName_, ToBytes());
}

// ---- TIniFile ---------------------------------------------------------------------------

IniDocument TIniFile::ReadOrEmpty() const {
    // A folder, a failed read or an oversized file all end as an empty document, so the read
    // methods below give their defaults and never report the failure. Modify calls LoadIniDocument
    // directly because a write must not go on from such an empty text.
    try {
        return LoadIniDocument(fileName_);
    } catch (const std::exception&) {
        return {};
    }
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    // Each read loads and parses the file again, so two reads in a row may see different contents.
    return ReadOrEmpty().ReadString(section, key, def);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t def) const {
    return ReadOrEmpty().ReadInteger(section, key, def);
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def,
                           const platform::RegionalSettings& regional) const {
    return ReadOrEmpty().ReadFloat(section, key, def, regional);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadOrEmpty().ReadBool(section, key, def);
}

bool TIniFile::SectionExists(std::string_view section) const {
    return ReadOrEmpty().SectionExists(section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return ReadOrEmpty().ValueExists(section, key);
}

// Reads the file as it is now (a read failure propagates, so nothing is overwritten that could
// not be read), applies the change and replaces the file.
template <class Change> auto TIniFile::Modify(Change change) {
    IniDocument doc = LoadIniDocument(fileName_);
    try {
        // A change that returns nothing is always saved. One that returns a bool is saved only
        // when true, so deleting a key that is not there neither rewrites the file nor creates a
        // missing one.
        if constexpr (std::is_void_v<decltype(change(doc))>) {
            change(doc);
            platform::WriteFileAtomically(fileName_, doc.ToBytes());
        } else {
            const auto changed = change(doc);
            if (changed) {
                platform::WriteFileAtomically(fileName_, doc.ToBytes());
            }
            return changed;
        }
    } catch (const IniError& e) {
        // A refused change throws before WriteFileAtomically is reached, so the file on disk keeps
        // its old contents.
        throw IniError(fileName_ + ": " + e.what());
    }
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Modify has a deduced return type, so its body must stand above this first use.
    Modify([&](IniDocument& d) { d.WriteString(section, key, value); });
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    Modify([&](IniDocument& d) { d.WriteInteger(section, key, value); });
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    Modify([&](IniDocument& d) { d.WriteBool(section, key, value); });
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    return Modify([&](IniDocument& d) { return d.DeleteKey(section, key); });
}

bool TIniFile::EraseSection(std::string_view section) {
    return Modify([&](IniDocument& d) { return d.EraseSection(section); });
}

} // namespace sorvane
