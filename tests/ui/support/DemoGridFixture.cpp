// SPDX-License-Identifier: MIT
#include "columns/ModelLink.h"
#include "support/DemoGridFixture.h"

#include "demo/DemoGenerator.h"
#include "model/PathRules.h"

#include <stdexcept>

namespace sorvane::testing {

// The constructor generates the files, loads the column set and the review marks from them, and
// then builds and refreshes the data set on top. The order is fixed, as the paths come from the
// generator and the model link is taken from the loaded columns. An unusable temporary folder or
// column file throws.
DemoGridFixture::DemoGridFixture(int samples, int compounds) {
    if (!dir.isValid()) {
        throw std::runtime_error("no temporary folder for the demo set");
    }
    root = dir.path().toStdString();
    demo::DemoOptions options;
    options.samples = samples;
    options.compounds = compounds;
    const demo::DemoSetPaths paths = demo::GenerateDemoSet(root, options);
    method = paths.method;
    dataFolder = paths.data;
    columnsFile = paths.settings + "/Default.col";
    cache = std::make_unique<TDataCache>(log);
    if (!columns.LoadFromFile(columnsFile)) {
        throw std::runtime_error(columnsFile + ": the column configuration does not load");
    }
    reviews.LoadFromFile(paths.settings + "/Review.ini");
    columns.ReviewList = &reviews;
    const TColumnModelLink link = ModelLinkOf(columns);
    data = std::make_unique<TData>(AllDataPath(dataFolder), method, *cache, link);
    data->Refresh();
}

DemoGridFixture::~DemoGridFixture() {
    // Released while the cache, columns and reviews it was built with still exist. Being declared
    // last it would go first anyway; this line keeps that true if members are moved.
    data.reset();
}

} // namespace sorvane::testing
