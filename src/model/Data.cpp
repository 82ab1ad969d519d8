// SPDX-License-Identifier: MIT
#include "model/Data.h"

#include "datafolder/XFQuant.h"
#include "model/BatchFile.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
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

void TData::Refresh() {
    LoadFailures.Clear();
    if (QuantDb->IsModified(true)) {
        ReloadDatabase();
    }
    // The set's files by path (upper-cased, as Find compares them): one lookup per listed folder
    // instead of a scan of the whole set.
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
    std::erase_if(items_, [](const TDataFile* file) { return !file->Exists; });
    for (TDataFile* file : items_) {
        if (!file->Refresh()) {
            LoadFailures.Add(file);
        }
    }
    SortColumn = nullptr;
    SortCompound = -1;
    Sort(TGridColumnType::gcAcqTime);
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
