// SPDX-License-Identifier: MIT
#pragma once
// A demo data set opened the way the main window opens one: the demo generator writes it into a
// temporary folder, the column set loads its Default.col, the review marks its Review.ini, and
// the data set is refreshed.  Shared by the GUI tests of the grids.
#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/Review.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace sorvane::testing {

struct DemoGridFixture {
    // Generates the demo set (smallest size unless told) and opens its all-data entry.
    explicit DemoGridFixture(int samples = 20, int compounds = 40);
    DemoGridFixture(const DemoGridFixture&) = delete;
    DemoGridFixture& operator=(const DemoGridFixture&) = delete;
    ~DemoGridFixture();

    QTemporaryDir dir;
    std::string root;
    std::string method;
    std::string dataFolder;
    std::string columnsFile;
    TLog log;
    std::unique_ptr<TDataCache> cache;
    TColumns columns;
    TReviewList reviews;
    std::unique_ptr<TData> data;
};

} // namespace sorvane::testing
