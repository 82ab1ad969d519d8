// SPDX-License-Identifier: MIT
#include "datafolder/XFile.h"

namespace sorvane {

TXFile::TXFile(std::string FileName, TLog& log) : fileName_(std::move(FileName)), log_(log) {}

TXFile::~TXFile() = default;

void TXFile::LogFailure(const std::string& message) {
    log_.Write(message);
    if (lastError_ != message) {
        log_.Write(lastError_);
    }
}

bool TXFile::IsModified(bool MustExist) {
    return CheckModified(MustExist, nullptr, nullptr);
}

bool TXFile::CheckModified(bool MustExist, std::optional<platform::FileTime>* queried,
                           bool* missingOut) {
    lastError_.clear();
    exists_ = true;
    std::string reason;
    bool missing = false;
    if (const auto t = platform::LastWriteTime(fileName_, &reason, &missing)) {
        if (queried != nullptr) {
            *queried = t;
        }
        return !modifiedTime_ || *modifiedTime_ != *t;
    }
    if (MustExist) {
        lastError_ = reason;
        LogFailure(fileName_ + ": cannot read the file's last-write time");
    }
    // The failed query already tells a missing file; ask again only when it failed otherwise.
    exists_ = !missing && platform::FileExists(fileName_);
    if (!exists_) {
        modifiedTime_.reset();
    }
    if (missingOut != nullptr) {
        *missingOut = !exists_;
    }
    return true;
}

bool TXFile::Refresh(bool MustExist) {
    // The time that showed the change is the time taken before the read: one query, not two.
    std::optional<platform::FileTime> queried;
    bool missing = false;
    if (!CheckModified(MustExist, &queried, &missing)) {
        return true;
    }
    if (queried) {
        return LoadAt(MustExist, queried);
    }
    return missing && !MustExist && LoadsMissingFile() ? LoadMissing() : Load(MustExist);
}

bool TXFile::LoadMissing() {
    ++loadCount_;
    log_.Write("Load " + fileName_);
    const TLogIndent indent(log_);
    lastError_.clear();
    modifiedTime_.reset();
    exists_ = false;
    isLoaded_ = false;
    LoadMissingAction();
    isLoaded_ = true;
    return true;
}

bool TXFile::RefreshIfPresent() {
    const auto t = platform::RegularFileWriteTime(fileName_);
    if (!t) {
        return true;
    }
    lastError_.clear();
    exists_ = true;
    if (modifiedTime_ && *modifiedTime_ == *t) {
        return true;
    }
    return LoadAt(true, t);
}

bool TXFile::Load(bool MustExist) {
    return LoadAt(MustExist, std::nullopt);
}

bool TXFile::LoadAt(bool MustExist, std::optional<platform::FileTime> queried) {
    ++loadCount_;
    log_.Write("Load " + fileName_);
    const TLogIndent indent(log_);
    isLoaded_ = false;
    lastError_.clear();
    modifiedTime_.reset();
    // The time is taken before the content is read (or was, by the caller's query that found the
    // change): should the file change while it is being read, the recorded time is the older one
    // and the next refresh reads it again.
    std::string reason;
    bool missing = false;
    const auto before = queried ? queried : platform::LastWriteTime(fileName_, &reason, &missing);
    foundForLoad_ = before.has_value();
    struct ForgetFound {
        bool& found;
        ~ForgetFound() { found = false; }
    };
    try {
        {
            const ForgetFound forget{foundForLoad_};
            LoadAction();
        }
        isLoaded_ = true;
        if (before) {
            modifiedTime_ = before;
            exists_ = true;
            return true;
        }
        // Loaded, but without a time to record (an INI file that does not exist loads empty).
        if (MustExist) {
            lastError_ = reason;
            LogFailure(fileName_ + ": cannot read the file's last-write time");
        }
    } catch (const std::exception& e) {
        if (MustExist) {
            const auto* fileError = dynamic_cast<const platform::FileError*>(&e);
            lastError_ = fileError != nullptr ? platform::LastSystemErrorText() : e.what();
            LogFailure(e.what());
        }
    } catch (...) {
        if (MustExist) {
            lastError_ = "unknown error";
            LogFailure(fileName_ + ": the load failed");
        }
    }
    exists_ = !(before == std::nullopt && missing) && platform::FileExists(fileName_);
    if (exists_) {
        modifiedTime_ = before ? before : platform::LastWriteTime(fileName_);
        return false;
    }
    return !MustExist;
}

} // namespace sorvane
