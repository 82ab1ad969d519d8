// SPDX-License-Identifier: MIT
#pragma once
// TData: the loaded data set — the data folders of one folder (all of them, or those a batch
// file names) evaluated against one quantitation method.  It watches the method's database
// qdb.mth, derives the compound list and the calibration level list from it, and keeps the data
// files in display order.  It owns only its database file and its lists: the data files belong
// to the cache.  The program holds at most one data set at a time.
#include "model/DataFileList.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

class TDataCache;
class TXFQuantDb;

// What the data set needs of the column model (the main window's TColumns); the column layer
// fills it in.  Everything is optional: an empty link gives a data set without catalogue sorts
// whose compound names live only in TData::Compound.
struct TColumnModelLink {
    // The column model's compound-name list: replaced by the method's compound names whenever
    // the database is loaded, emptied when the data set is destroyed.  Not owned.
    std::vector<std::string>* CompoundNames = nullptr;
    // Catalogue lookup for Sort(TGridColumnType) and the refresh's final sort by gcAcqTime.
    TSortColumnLookup FindColumn;
};

// How a refresh reports its progress and learns that it is to stop.
struct TRefreshControl {
    // Called, for a set of kProgressMinFolders data folders or more, before each data folder is
    // refreshed with (folders done, folders in all), and once more with (all, all) at the end.
    std::function<void(std::size_t done, std::size_t total)> Progress;
    // Asked before each data folder: true stops the refresh there (see TData::Refresh).
    std::function<bool()> Cancel;
};
// The size of a set from which a refresh reports progress.
inline constexpr std::size_t kProgressMinFolders = 50;
// Worker threads that fetch file times and bytes ahead of a refresh (a network share answers
// several requests at once); 1 refreshes folder by folder on the calling thread alone.
inline constexpr std::size_t kDefaultFetchWorkers = 8;

class TData : public TDataFileList {
  public:
    // Stores the paths: DataPath is the folder of `batchPath` (without a trailing separator),
    // Batch its last component, MethodBaseName the method folder's name without extension.
    // Creates the watched database "<methodFile>/qdb.mth".  Reads nothing; the list is empty.
    // `cache` (which holds the log) must outlive the data set.
    TData(std::string batchPath, std::string methodFile, TDataCache& cache,
          TColumnModelLink columns = {});
    // Frees the lists and the database, empties the column model's compound names, and sets Data
    // to null in every cached data file that points to this set; the data files stay cached.
    ~TData() override;
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    // File name of the method folder without extension ("VOC" for C:\methods\VOC.M).
    std::string MethodBaseName;
    // The path the set was opened with: a batch file "<folder>\<name>.svb" or the all-data entry.
    std::string BatchPath;
    // The folder whose *.D directories are the candidates.
    std::string DataPath;
    // The last component of BatchPath (the batch file name or " all data ").
    std::string Batch;
    // Path of the method folder (*.M).
    std::string MethodFile;
    TColumnModelLink Columns;
    // Compound names of the method in stored order; the position is the compound index.
    std::vector<std::string> Compound;
    // The non-empty calibration level identifiers of the method, in level order (at most 20).
    std::vector<std::string> Level;
    // The watched database qdb.mth; owned, never null.
    std::unique_ptr<TXFQuantDb> QuantDb;
    // The data files whose last refresh failed (references).  A file may appear more than once:
    // the data file adds itself and the data set's refresh adds it again; only membership counts.
    TDataFileList LoadFailures;

    // Whether Batch is the all-data entry kAllDataName (PathRules.h), ignoring case.
    bool IsAllData() const;

    // Brings the set up to date: reloads the database when it changed (compounds, levels, the
    // column model's names), lists DataPath's *.D folders (those the batch file names, unless
    // this is the all-data entry), takes new ones from the cache, drops vanished ones, refreshes
    // every data file (failures go to LoadFailures), then resets the sort memory and sorts by
    // acquisition time.  Failures never propagate: they show as load failures, a database that
    // does not load as an empty compound list, a missing folder or batch file as an empty set.
    //
    // The files of the data folders may be fetched ahead by FetchWorkers threads that only query
    // file times and read bytes; everything else (the data files, the cache, the log) stays on
    // the calling thread, and the file order, log lines and failures are the same for any number
    // of workers.  `control` reports progress and may stop the refresh between data folders: each
    // data file is refreshed whole or not at all; the members not reached keep their content and
    // their failures of the last refresh, folders new to the set that were not reached are left
    // out of it (they stay in the cache), and the set is sorted as after a whole refresh.
    // Returns false when it was stopped.
    bool Refresh(const TRefreshControl& control = {});
    // Threads that fetch ahead during Refresh (see above); 1 or 0: none.  Unset: chosen by the
    // volume of DataPath, kDefaultFetchWorkers on a network volume (where each file query is a
    // round trip) and none on a local disk (where the handing over only adds work).
    std::optional<std::size_t> FetchWorkers;

    // Points every member's Data at this set again: a set opened beside this one and dropped
    // before it replaced this one took the members they share, and its destruction left them
    // without a set.
    void ClaimMembers();

    // Position of that very object in the set, or −1.
    int FindDataFile(const TDataFile* dataFile) const;
    // Position of the first data file whose Anchor is set, or −1.
    int AnchorIndex() const;
    // Clears Anchor on every data file of the set.
    void ClearAnchors();

    // The method's calibration time (`calibrated` of the database's environment; 0 before any
    // load of the database).
    TDateTime MethodCalibrated() const;
    // Calibration check: true when `dataFile`'s results-file environment holds another
    // `calibrated` time than the method (exact comparison; a never-read results file holds 0).
    bool NeedsRequant(const TDataFile& dataFile) const;

    TDataCache& Cache() const { return cache_; }

  private:
    void ReloadDatabase();
    std::vector<std::string> ListCandidateFolders() const;
    std::size_t UpdateMembers();
    bool RefreshDataFiles(const TRefreshControl& control, std::size_t members);

    TDataCache& cache_;
};

} // namespace sorvane
