// SPDX-License-Identifier: MIT
#include "model/Data.h"

#include "datafolder/XFQuant.h"
#include "model/BatchFile.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileFetch.h"
#include "platform/Text.h"

#include <algorithm>
#include <unordered_map>

namespace sorvane {

TData::TData(std::string batchPath, std::string methodFile, TDataCache& cache,
             TColumnModelLink columns)
    : TDataFileList(columns.FindColumn), MethodBaseName(ExtractFileBaseName(methodFile)),
      BatchPath(std::move(batchPath)), DataPath(ExtractFileDir(BatchPath)),
      Batch(ExtractFileName(BatchPath)), MethodFile(std::move(methodFile)),
      Columns(std::move(columns)),
      QuantDb(std::make_unique<TXFQuantDb>(JoinPath(MethodFile, "qdb.mth"), cache.Log())),
      LoadFailures(ColumnLookup), cache_(cache) {}

TData::~TData() {
    if (Columns.CompoundNames != nullptr) {
        Columns.CompoundNames->clear();
    }
    // Files that left the set still point here; a dangling Data would outlive this object.
    for (TDataFile* file : cache_) {
        if (file->Data == this) {
            file->Data = nullptr;
        }
    }
}

bool TData::IsAllData() const {
    return platform::SameTextIgnoreCase(Batch, kAllDataName);
}

void TData::ReloadDatabase() {
    Compound.clear();
    if (QuantDb->Load(true)) {
        for (const auto& entry : QuantDb->obj().dbRec) {
            Compound.push_back(entry.compound_name);
        }
    }
    if (Columns.CompoundNames != nullptr) {
        *Columns.CompoundNames = Compound;
    }
    Level.clear();
    for (const std::string& id : QuantDb->obj().env.level_id) {
        if (!id.empty()) {
            Level.push_back(id);
        }
    }
}

std::vector<std::string> TData::ListCandidateFolders() const {
    std::vector<std::string> names = ListDataFolderNames(DataPath);
    if (!IsAllData()) {
        names = SelectBatchMembers(BatchPath, names);
    }
    return names;
}

// Returns how many files of the updated set were members before (they come first).
std::size_t TData::UpdateMembers() {
    // The set's files by path (upper-cased, as Find compares them): one lookup per listed folder
    // instead of a scan of the whole set.
    const std::size_t before = items_.size();
    std::unordered_map<std::string, TDataFile*> byPath;
    byPath.reserve(items_.size());
    for (TDataFile* file : items_) {
        file->Exists = false;
        byPath.emplace(platform::UpperForCompare(file->FileName), file);
    }
    for (const std::string& name : ListCandidateFolders()) {
        const std::string path = JoinPath(DataPath, name);
        const auto [it, isNew] = byPath.emplace(platform::UpperForCompare(path), nullptr);
        if (!isNew) {
            it->second->Exists = true;
        } else {
            TDataFile* file = cache_.Get(path, this);
            file->Exists = true;
            items_.push_back(file);
            it->second = file;
        }
    }
    const auto members = static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(before),
                      [](const TDataFile* f) { return f->Exists; }));
    std::erase_if(items_, [](const TDataFile* file) { return !file->Exists; });
    return members;
}

bool TData::RefreshDataFiles(const TRefreshControl& control, std::size_t members) {
    const std::size_t total = items_.size();
    const bool report = control.Progress && total >= kProgressMinFolders;
    // Workers fetch a few folders ahead: enough to keep them all busy, few enough that a refresh
    // stopped early leaves little fetched for nothing.
    std::unique_ptr<platform::FileFetcher> fetcher;
    const std::size_t workers =
        total > 1 ? FetchWorkers.value_or(
                        platform::IsOnNetworkVolume(DataPath) ? kDefaultFetchWorkers : 1)
                  : 1;
    if (workers > 1) {
        std::vector<std::vector<platform::FetchRequest>> jobs;
        jobs.reserve(total);
        for (const TDataFile* file : items_) {
            jobs.push_back(file->FetchAhead());
        }
        fetcher = std::make_unique<platform::FileFetcher>(std::move(jobs), workers, 2 * workers);
    }
    for (std::size_t i = 0; i < total; ++i) {
        if (control.Cancel && control.Cancel()) {
            // Members not reached keep what they hold, failures included; folders new to the set
            // that were not reached leave it again (they stay in the cache, unread).
            for (std::size_t j = i; j < std::max(i, members); ++j) {
                if (!items_[j]->Messages.empty()) {
                    LoadFailures.Add(items_[j]);
                }
            }
            items_.resize(std::max(i, members));
            return false;
        }
        if (report) {
            control.Progress(i, total);
        }
        std::vector<platform::FetchedFile> fetched;
        if (fetcher) {
            fetched = fetcher->Take(i);
        }
        const platform::ServedFilesScope served(fetched);
        if (!items_[i]->Refresh()) {
            LoadFailures.Add(items_[i]);
        }
    }
    if (report) {
        control.Progress(total, total);
    }
    return true;
}

bool TData::Refresh(const TRefreshControl& control) {
    LoadFailures.Clear();
    if (QuantDb->IsModified(true)) {
        ReloadDatabase();
    }
    const std::size_t members = UpdateMembers();
    const bool finished = RefreshDataFiles(control, members);
    SortColumn = nullptr;
    SortCompound = -1;
    Sort(TGridColumnType::gcAcqTime);
    return finished;
}

void TData::ClaimMembers() {
    for (TDataFile* file : items_) {
        file->Data = this;
    }
}

int TData::FindDataFile(const TDataFile* dataFile) const {
    return IndexOf(dataFile);
}

int TData::AnchorIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->Anchor) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TData::ClearAnchors() {
    for (TDataFile* file : items_) {
        file->Anchor = false;
    }
}

TDateTime TData::MethodCalibrated() const {
    return QuantDb->obj().env.calibrated;
}

bool TData::NeedsRequant(const TDataFile& dataFile) const {
    // Exact comparison on purpose: the two values come from the same calibration save.
    return dataFile.QuantRes->obj().header.env.calibrated != MethodCalibrated();
}

} // namespace sorvane
