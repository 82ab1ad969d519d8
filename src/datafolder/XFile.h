// SPDX-License-Identifier: MIT
#pragma once
// A watched file: a file of a data folder or method folder together with the object parsed from
// it.  It remembers the file's last-write time and reloads only when that time changes, and it
// records why a check or a load failed.  Failures are not exceptions to the rest of the system:
// every exception of a time read or a load is caught, logged and turned into a result.
#include "datafolder/Log.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane {

class TXFile {
  public:
    // Nothing is read yet: Exists and IsLoaded are false, no time is recorded.
    explicit TXFile(std::string FileName, TLog& log = ProgramLog());
    virtual ~TXFile();
    TXFile(const TXFile&) = delete;
    TXFile& operator=(const TXFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    // The file existed at the last check.
    bool Exists() const { return exists_; }
    // The wrapped object holds the file's current content.
    bool IsLoaded() const { return isLoaded_; }
    // The system's text for the last failed check or load; empty otherwise.
    const std::string& LastError() const { return lastError_; }
    // Last-write time (platform ticks, exact comparison) recorded at the last load; 0 when none.
    platform::FileTime ModifiedTime() const { return modifiedTime_.value_or(0); }
    bool HasModifiedTime() const { return modifiedTime_.has_value(); }
    // Forgets the recorded last-write time, so that the next Refresh reads the file again even
    // when another program rewrote it within the file system's time resolution.
    void ClearModifiedTime() { modifiedTime_.reset(); }

    // True when the file's last-write time differs from the recorded one, or cannot be read.
    // A failure is logged (two lines: what failed, then LastError) only when MustExist.  A missing
    // file clears the recorded time, so it is tried again on every refresh.
    virtual bool IsModified(bool MustExist);
    // Load when IsModified, else true without reading anything.
    virtual bool Refresh(bool MustExist);
    // For a file that is refreshed only when it exists on disk (as a regular file): one time
    // query decides both whether it exists and whether it changed.  A missing file is left as
    // it is (its object keeps its content) and gives true; an existing one is loaded when its
    // time differs from the recorded one, with the file required; the result is Load's.
    bool RefreshIfPresent();
    // Logs "Load <FileName>", reloads the wrapped object one log level deeper and records the
    // file's time.  False when the load or the time read failed (logged when MustExist); a file
    // that exists keeps the time of the failed attempt, so it is not retried until it changes.
    // A missing file with MustExist false is no failure (an INI object then loads empty).
    bool Load(bool MustExist);
    // How many times Load has run on this object: a change means the wrapped object was read
    // again (or emptied by a failed read) since the count was taken.
    std::uint64_t LoadCount() const { return loadCount_; }
    // What a worker may fetch ahead of the next Refresh: the file's status, and its bytes when
    // its time differs from the recorded one (as Refresh would read them), up to MaxFileBytes.
    platform::FetchRequest FetchAhead() const {
        return {fileName_, modifiedTime_, MaxFileBytes(), MapsFile()};
    }

  protected:
    // (Re)reads the wrapped object from FileName(); throws on failure.
    virtual void LoadAction() = 0;
    // Whether the wrapped object has a form for a missing file (an INI loads empty), which
    // LoadMissingAction makes without asking the file system again.
    virtual bool LoadsMissingFile() const { return false; }
    virtual void LoadMissingAction() {}
    // During LoadAction: the time query made for this load found the file (it existed a moment
    // ago), so the action may read it without asking first what the path names.
    bool FoundForLoad() const { return foundForLoad_; }
    // The largest file the load action reads.
    virtual std::uint64_t MaxFileBytes() const { return 4ull << 30; }
    // Whether the load action takes the file through platform::ReadOrMapFile.
    virtual bool MapsFile() const { return false; }
    TLog& Log() const { return log_; }

  private:
    void LogFailure(const std::string& message);
    // IsModified, also giving the time it read (when it read one) and whether the file is
    // missing.
    bool CheckModified(bool MustExist, std::optional<platform::FileTime>* queried, bool* missing);
    // Load of a file that is not required and was just found missing: logged and counted as
    // every load, but the object is made by LoadMissingAction without asking again.
    bool LoadMissing();
    // Load with the last-write time already read just before (nullopt: read it now).
    bool LoadAt(bool MustExist, std::optional<platform::FileTime> queried);

    std::string fileName_;
    TLog& log_;
    bool exists_ = false;
    bool isLoaded_ = false;
    bool foundForLoad_ = false;
    std::string lastError_;
    std::optional<platform::FileTime> modifiedTime_;
    std::uint64_t loadCount_ = 0;
};

} // namespace sorvane
