// SPDX-License-Identifier: MIT
#pragma once
// A demo set (the large one unless told) opened against its method, with the column model of its
// Default.col (the default selection when the set comes without one), not yet refreshed.  Shared by
// the data-set and the grid benchmarks.
#include "BenchFixtures.h"

#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"

#include <memory>
#include <stdexcept>

namespace sorvane::bench {

struct OpenDemoSet {
    TLog log;
    TDataCache cache{log};
    TColumns columns;
    std::unique_ptr<TData> data;

    OpenDemoSet() : OpenDemoSet(LargeDemo()) {}
    explicit OpenDemoSet(const LargeDemoSet& demo) {
        if (!platform::FileExists(demo.columns)) {
            columns.Init();
        } else if (!columns.LoadFromFile(demo.columns)) {
            throw std::runtime_error(demo.columns + ": the column configuration does not load");
        }
        const TColumnModelLink link = ModelLinkOf(columns);
        data = std::make_unique<TData>(AllDataPath(demo.data), demo.method, cache, link);
    }
    OpenDemoSet(const OpenDemoSet&) = delete;
    OpenDemoSet& operator=(const OpenDemoSet&) = delete;
};

} // namespace sorvane::bench
