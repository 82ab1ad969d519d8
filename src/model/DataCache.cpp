// SPDX-License-Identifier: MIT
#include "model/DataCache.h"

#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "platform/Text.h"

namespace sorvane {

// Hands out one data file per folder path and reuses it: Get looks the path up in byPath_, then
// re-points the stored file or creates one, while items_ keeps the creation order that the
// destructor walks backwards.
TDataCache::TDataCache(TLog& log) : log_(log) {}

TDataCache::~TDataCache() {
    for (std::size_t i = items_.size(); i-- > 0;) {
        delete items_[i];
    }
    items_.clear();
}

TDataFile* TDataCache::Get(const std::string& dataFileName, TData* data) {
    const auto [it, isNew] = byPath_.emplace(platform::UpperForCompare(dataFileName), nullptr);
    if (!isNew) {
        log_.Write("Retrieved from cache: " + dataFileName);
        TDataFile* file = it->second;
        file->Data = data;
        const std::string baseName = data != nullptr ? data->MethodBaseName : std::string();
        // Results read for another method must not reach the caller, so the file is re-bound and
        // refreshed first.
        if (!platform::SameTextIgnoreCase(file->MethodBaseName(), baseName)) {
            file->BindMethod(baseName);
            file->Refresh();
        }
        return file;
    }
    log_.Write("Added to cache: " + dataFileName);
    try {
        auto file = std::make_unique<TDataFile>(dataFileName, data, log_);
        items_.push_back(file.get());
        it->second = file.release();
        return it->second;
    } catch (...) {
        // Removes the null placeholder entered above; left in place, the next Get for this path
        // would count as a hit and dereference null.
        byPath_.erase(it);
        throw;
    }
}

} // namespace sorvane
