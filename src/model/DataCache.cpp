// SPDX-License-Identifier: MIT
#include "model/DataCache.h"

#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "platform/Text.h"

namespace sorvane {

TDataCache::TDataCache(TLog& log) : log_(log) {}

TDataCache::~TDataCache() {
    for (std::size_t i = items_.size(); i-- > 0;) {
        delete items_[i];
    }
    items_.clear();
}

TDataFile* TDataCache::Get(const std::string& dataFileName, TData* data) {
    int index = -1;
    if (Find(dataFileName, index)) {
        log_.Write("Retrieved from cache: " + dataFileName);
        TDataFile* file = items_[static_cast<std::size_t>(index)];
        file->Data = data;
        const std::string baseName = data != nullptr ? data->MethodBaseName : std::string();
        if (!platform::SameTextIgnoreCase(file->MethodBaseName(), baseName)) {
            file->BindMethod(baseName);
            file->Refresh();
        }
        return file;
    }
    log_.Write("Added to cache: " + dataFileName);
    auto file = std::make_unique<TDataFile>(dataFileName, data, log_);
    items_.push_back(file.get());
    return file.release();
}

} // namespace sorvane
