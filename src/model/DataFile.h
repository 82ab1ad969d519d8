// SPDX-License-Identifier: MIT
#pragma once
// TDataFile: one ChemStation data folder (a directory whose name ends in ".D") seen through one
// quantitation method.  It binds the folder's files as watched files, reloads only those whose
// modification time changed, records which failed, and carries the user interface's per-file
// marks.  Data files are created and owned by the data-file cache (TDataCache) only; every other
// list refers to them.  It holds no copies of sample or compound values: the column getters read
// them from the loaded files.
#include "platform/FileFetch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

class TData;
class TLog;
class TXFQuantRes;
class TXFQuantInf;
class TXFPrepost;
class TXFDataMs;
class TXFDataSimMs;
class TXFKovatsMac;

class TDataFile {
  public:
    // Binds the six watched files of folder `fileName` for the method base name of `data` (an
    // empty base name when `data` is null), in this order: results file "<base>.res", info file
    // "<base>.inf", "DATA.MS", "DATASIM.MS", "PRE_POST.INI", "KOVATS.MAC".  Reads nothing.
    // `log` must outlive the data file.
    TDataFile(std::string fileName, TData* data, TLog& log);
    virtual ~TDataFile();
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;

    // Data-file selection mark of the data grid.
    bool Selected = false;
    // Pinned to the top band of the chromatogram grid (at most one per data set).
    bool Anchor = false;
    // Presence mark used during a data-set refresh; meaningless outside one.
    bool Exists = true;
    // The data set that currently uses this file; not owned.  The cache re-points it whenever it
    // hands the file to a data set; a data set that is destroyed sets it to null in every file
    // that still points to it.
    TData* Data = nullptr;
    // Full path of the data folder as the directory listing returned it; the file's key in every
    // list and in the cache (compared ignoring case).
    std::string FileName;

    // The watched files, owned; never null.  QuantRes and QuantInf are replaced (not modified)
    // when the cache binds the file to another method.
    std::unique_ptr<TXFQuantRes> QuantRes;
    std::unique_ptr<TXFQuantInf> QuantInf;
    std::unique_ptr<TXFDataMs> DataMs;
    std::unique_ptr<TXFDataSimMs> DataSimMs;
    std::unique_ptr<TXFPrepost> PrePost;
    std::unique_ptr<TXFKovatsMac> KovatsMac;

    // The failure lines of the last refresh ("Failed VOC.res", "Failed PRE_POST.INI", ...).
    std::vector<std::string> Messages;
    // Compound-selection marks: element i belongs to compound index i of the current method.
    std::vector<bool> SelectedCompounds;

    // Brings the file up to date: refreshes the watched files (each reloads only when its
    // modification time changed), hands the sample's calibration level ("LevelId", else
    // "Level_ID", of section "Sequence" of PRE_POST.INI) to the results, collects one "Failed "
    // line per failed file in Messages and, when any failed, adds this file to the load-failure
    // list of `Data`.  Resizes (and clears) SelectedCompounds when the method's compound count
    // changed.  Never throws for bad or missing files.  True when every required file is loaded
    // (results file, PRE_POST.INI, DATA.MS, and DATASIM.MS / KOVATS.MAC when they exist).
    bool Refresh();
    // What a worker may fetch for the next Refresh: each watched file's status, and the bytes of
    // those whose time changed since their last load (the data set serves them to Refresh).
    std::vector<platform::FetchRequest> FetchAhead() const;

    // The method base name the results and info files are bound to ("VOC" for VOC.res).
    const std::string& MethodBaseName() const { return methodBaseName_; }
    // Replaces the results and info file bindings by new watched files for "<base>.res" and
    // "<base>.inf", dropping the old objects and their content.  Reads nothing.
    void BindMethod(const std::string& methodBaseName);

  private:
    void AddFailure(const std::string& fileName);
    // Hands the sample's level to the loaded results unless neither file was read since it
    // last did.
    void ApplySampleLevel();

    TLog& log_;
    std::string methodBaseName_;
    // The load counts of the results file and PRE_POST.INI when the level was last handed over.
    bool levelApplied_ = false;
    std::pair<std::uint64_t, std::uint64_t> appliedLoads_{0, 0};
};

} // namespace sorvane
