// SPDX-License-Identifier: MIT
#pragma once
// TDataCache: every data file created during the run, keyed by folder path (ignoring case), so
// that a folder read once is not read again when the user switches folders, batches or methods.
// The program has exactly one cache, created before any window and destroyed last; it owns its
// data files and destroys them last item first.  Pass it explicitly to the data sets.
#include "model/DataFileList.h"

#include <string>
#include <unordered_map>

namespace sorvane {

class TData;
class TLog;

class TDataCache : private TDataFileList {
  public:
    // `log` receives the "Retrieved from cache: " / "Added to cache: " lines and is handed to
    // every data file; it must outlive the cache.
    explicit TDataCache(TLog& log);
    ~TDataCache() override;
    TDataCache(const TDataCache&) = delete;
    TDataCache& operator=(const TDataCache&) = delete;

    // The data file of folder `dataFileName` for data set `data` (null: none).  A hit logs
    // "Retrieved from cache: <name>", re-points the file's Data to `data` and, when `data` uses
    // another method base name (ignoring case) than the file's results file, re-binds the results
    // and info files to "<new base>.res" / "<new base>.inf" and refreshes the file.  A miss logs
    // "Added to cache: <name>" and creates, appends and returns a new, unrefreshed data file.
    // Never null; the cache keeps ownership.
    TDataFile* Get(const std::string& dataFileName, TData* data);

    // Read access to the cached files (creation order).
    using TDataFileList::begin;
    using TDataFileList::Contains;
    using TDataFileList::empty;
    using TDataFileList::end;
    using TDataFileList::Find;
    using TDataFileList::Items;
    using TDataFileList::size;
    using TDataFileList::operator[];

    TLog& Log() const { return log_; }

  private:
    TLog& log_;
    // The cached files by upper-cased folder path (the comparison of Find), for Get.
    std::unordered_map<std::string, TDataFile*> byPath_;
};

} // namespace sorvane
