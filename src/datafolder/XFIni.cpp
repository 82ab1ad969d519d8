// SPDX-License-Identifier: MIT
#include "datafolder/XFIni.h"

#include "datafolder/WriteProblems.h"

#include <optional>

namespace sorvane {

TXFIni::~TXFIni() = default;

void TXFIni::LoadAction() {
    // Both objects are built before either is replaced, so a failed load keeps the last content.
    auto mem = std::make_unique<TMemIniFile>(FileName(), FoundForLoad());
    auto ini = std::make_unique<TIniFile>(FileName());
    mem_ = std::move(mem);
    ini_ = std::move(ini);
}

void TXFIni::LoadMissingAction() {
    mem_ = std::make_unique<TMemIniFile>(TMemIniFile::Empty(FileName()));
    ini_ = std::make_unique<TIniFile>(FileName());
}

bool TXFIni::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
    if (ini_ == nullptr) {
        Refresh(true);
        return false;
    }
    const auto report = [this](TWriteProblem::Kind what, const std::string& text) {
        Log().Write(text);
        WriteProblems().Report({what, FileName(), text});
    };
    // A file changed on disk since it was read may hold a value the analyst never saw: it is
    // overwritten only when this key still holds what was shown.
    if (mem_ != nullptr) {
        const std::optional<platform::FileTime> now = platform::LastWriteTime(FileName());
        if (now && (!HasModifiedTime() || *now != ModifiedTime()) &&
            ini_->ReadString(section, key, "") != mem_->ReadString(section, key, "")) {
            report(TWriteProblem::Kind::Changed, ChangedByAnotherProgramText(FileName()));
            Load(true);
            return false;
        }
    }
    bool written = true;
    try {
        ini_->WriteString(section, key, value);
    } catch (const IniError& e) {
        report(TWriteProblem::Kind::Refused, e.what());
        written = false;
    } catch (const std::exception& e) {
        report(TWriteProblem::Kind::Failed, e.what());
        written = false;
    }
    // After a write of our own the content is read again even when the file system's clock has
    // not moved on since the last load (coarse time stamps would otherwise hide the change).
    const bool refreshed = written ? Load(true) : Refresh(true);
    return written && refreshed;
}

// ---- TXFPrepost -------------------------------------------------------------------------

std::string TXFPrepost::Text(std::string_view section, std::string_view key) const {
    return mem() != nullptr ? mem()->ReadString(section, key, "") : std::string();
}

std::string TXFPrepost::SeqFileName() const {
    return Text("Sequence", "SeqFileName");
}
std::string TXFPrepost::MethFile() const {
    return Text("Sequence", "_methfile$");
}
std::string TXFPrepost::MethPath() const {
    return Text("Sequence", "_methpath$");
}
std::string TXFPrepost::RunType() const {
    return Text("Sequence", "RunType");
}
std::string TXFPrepost::Miscinfo() const {
    return Text("POSTRUN", "Miscinfo");
}
std::string TXFPrepost::Comment() const {
    return Text("Review", "Comment");
}

std::int32_t TXFPrepost::AlsBottle() const {
    return mem() != nullptr ? mem()->ReadInteger("Sequence", "ALS_Bottle", 0) : 0;
}

std::int32_t TXFPrepost::Reject() const {
    return mem() != nullptr ? mem()->ReadInteger("Review", "Reject", 0) : 0;
}

std::string TXFPrepost::LevelId() const {
    if (mem() == nullptr) {
        return {};
    }
    return mem()->ReadString("Sequence", "LevelId", mem()->ReadString("Sequence", "Level_ID", ""));
}

double TXFPrepost::Multiplier(double def, const platform::RegionalSettings& regional) const {
    return mem() != nullptr ? mem()->ReadFloat("POSTRUN", "Multiplier", def, regional) : def;
}

double TXFPrepost::SampleAmount(double def, const platform::RegionalSettings& regional) const {
    return mem() != nullptr ? mem()->ReadFloat("POSTRUN", "SampleAmount", def, regional) : def;
}

// ---- TXFQuantInf ------------------------------------------------------------------------

std::string TXFQuantInf::SectionName(std::int32_t sequentialRecordNumber,
                                     std::string_view compoundName) {
    std::string name(compoundName);
    for (char& c : name) {
        if (c == '[' || c == ']') {
            c = '_';
        }
    }
    return std::to_string(static_cast<std::int64_t>(sequentialRecordNumber) + 1) + ":" + name;
}

std::string TXFQuantInf::ReadComment(std::string_view section) const {
    return IsLoaded() && mem() != nullptr ? mem()->ReadString(section, "Comment", "")
                                          : std::string();
}

} // namespace sorvane
