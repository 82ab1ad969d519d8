// SPDX-License-Identifier: MIT
#pragma once
// The demo data set opened as the main window opens it: generated into a temporary folder, the
// column set loaded from its Default.col, every data file refreshed.
#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "demo/DemoGenerator.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sorvane::test {

class ChromDemo {
    QTemporaryDir dir_;
    demo::DemoSetPaths paths_;
    TLog log_;
    TDataCache cache_{log_};

  public:
    explicit ChromDemo(int samples = 20, int compounds = 40) {
        if (!dir_.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        paths_ = demo::GenerateDemoSet(dir_.path().toStdString(), {samples, compounds, 7});
        columns.LoadFromFile(paths_.settings + "/Default.col");
        const TColumnModelLink link = ModelLinkOf(columns);
        data = std::make_unique<TData>(AllDataPath(paths_.data), paths_.method, cache_, link);
        data->Refresh();
    }

    // The first (position, compound) whose target picture has an integration to draw.
    std::optional<std::pair<int, int>> IntegratedCompound() const {
        for (std::size_t p = 0; p < data->size(); ++p) {
            const TDataFile* f = (*data)[p];
            if (!f->QuantRes->IsLoaded()) {
                continue;
            }
            const auto& recs = f->QuantRes->obj().mainResults;
            for (std::size_t c = 0; c < recs.size(); ++c) {
                const auto& h = recs[c]->rslt.primaryHit;
                if (h.qdel == 0 && h.starting_time > 0 && recs[c]->dbEntry->target_signal.mz > 1) {
                    return std::pair{static_cast<int>(p), static_cast<int>(c)};
                }
            }
        }
        return std::nullopt;
    }

    TColumns columns;
    std::unique_ptr<TData> data;
};

} // namespace sorvane::test
