// SPDX-License-Identifier: MIT
#include "datafolder/XFile.h"

namespace sorvane {

namespace {

// A load that ran but whose file time could not be read afterwards (an INI file that does not
// exist loads empty and ends here).
class TimeReadError : public std::runtime_error {
  public:
    TimeReadError(const std::string& fileName, std::string reason)
        : std::runtime_error(fileName + ": cannot read the file's last-write time"),
          reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

} // namespace

TXFile::TXFile(std::string FileName, TLog& log) : fileName_(std::move(FileName)), log_(log) {}

TXFile::~TXFile() = default;

void TXFile::LogFailure(const std::string& message) {
    log_.Write(message);
    if (lastError_ != message) {
        log_.Write(lastError_);
    }
}

bool TXFile::IsModified(bool MustExist) {
    lastError_.clear();
    exists_ = true;
    std::string reason;
    if (const auto t = platform::LastWriteTime(fileName_, &reason)) {
        return !modifiedTime_ || *modifiedTime_ != *t;
    }
    if (MustExist) {
        lastError_ = reason;
        LogFailure(fileName_ + ": cannot read the file's last-write time");
    }
    exists_ = platform::FileExists(fileName_);
    if (!exists_) {
        modifiedTime_.reset();
    }
    return true;
}

bool TXFile::Refresh(bool MustExist) {
    return IsModified(MustExist) ? Load(MustExist) : true;
}

bool TXFile::Load(bool MustExist) {
    log_.Write("Load " + fileName_);
    const TLogIndent indent(log_);
    isLoaded_ = false;
    lastError_.clear();
    modifiedTime_.reset();
    // The time is taken before the content is read: should the file change while it is being
    // read, the recorded time is the older one and the next refresh reads it again.
    std::string reason;
    const auto before = platform::LastWriteTime(fileName_, &reason);
    try {
        LoadAction();
        isLoaded_ = true;
        if (!before) {
            throw TimeReadError(fileName_, reason);
        }
        modifiedTime_ = before;
        exists_ = true;
        return true;
    } catch (const std::exception& e) {
        if (MustExist) {
            const auto* timeError = dynamic_cast<const TimeReadError*>(&e);
            const auto* fileError = dynamic_cast<const platform::FileError*>(&e);
            if (timeError != nullptr) {
                lastError_ = timeError->reason();
            } else if (fileError != nullptr) {
                lastError_ = platform::LastSystemErrorText();
            } else {
                lastError_ = e.what();
            }
            LogFailure(e.what());
        }
    } catch (...) {
        if (MustExist) {
            lastError_ = "unknown error";
            LogFailure(fileName_ + ": the load failed");
        }
    }
    exists_ = platform::FileExists(fileName_);
    if (exists_) {
        modifiedTime_ = before ? before : platform::LastWriteTime(fileName_);
        return false;
    }
    return !MustExist;
}

} // namespace sorvane
