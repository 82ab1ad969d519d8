// SPDX-License-Identifier: MIT
// Text and Excel export of the large demo set (200 data files × 100 compounds) with 10 output
// columns: the text export should take well under a second, the workbook a few seconds.  The
// set is generated and loaded once; only the export is timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "demo/DemoGenerator.h"
#include "export/ExcelExporter.h"
#include "export/TextExporter.h"
#include "export/XlsxWorkbook.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "model/Review.h"

namespace {

using namespace sorvane;

// Times the text and the Excel export of one generated demo set that both benchmarks share. The
// constructor generates the files, sets up the columns and review list, and loads the data through
// the cache. Members are destroyed in reverse order, so the data goes before the columns, reviews,
// cache and log it was built on; keep that declaration order.
struct LargeSet {
    std::filesystem::path dir;
    TLog log;
    std::unique_ptr<TDataCache> cache;
    TReviewList reviews;
    TColumns columns;
    std::unique_ptr<TData> data;

    LargeSet() {
        dir = std::filesystem::temp_directory_path() / "sorvane-export-bench";
        const demo::DemoSetPaths paths =
            demo::GenerateDemoSet(dir.string(), demo::DemoOptions{200, 100, 1});
        cache = std::make_unique<TDataCache>(log);
        reviews.LoadFromFile(JoinPath(paths.settings, "Review.ini"));
        columns.Init();
        columns.ReviewList = &reviews;
        // Drops whatever output columns Init set up, so the export holds just the ones added
        // below, in that order.
        columns.OutputColumns.Clear();
        using enum TGridColumnType;
        for (auto type :
             {gcDataFile, gcAcqTime, gcSampleName, gcCompoundName, gcRetentionTime, gcResponse,
              gcConcentration, gcFinalConcentration, gcQualified, gcReviewElseFinalConcentration}) {
            columns.OutputColumns.Add(type);
        }
        const TColumnModelLink link = ModelLinkOf(columns);
        data = std::make_unique<TData>(AllDataPath(paths.data), paths.method, *cache, link);
        data->Refresh();
    }
};

// Built on the first call, by whichever benchmark runs first. Both call it ahead of their timing
// loop, so generating and loading stay out of the measured time.
LargeSet& Set() {
    static LargeSet set;
    return set;
}

void BM_TextExport(benchmark::State& state) {
    LargeSet& set = Set();
    const std::string base = (set.dir / "bench-export").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExportToText(*set.data, set.columns, {}, base));
    }
    // The number of data files loaded, reported beside the time as a check on the size of the set.
    state.counters["files"] = static_cast<double>(set.data->size());
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

void BM_ExcelExport(benchmark::State& state) {
    LargeSet& set = Set();
    const std::string base = (set.dir / "bench-export").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExportToExcel(*set.data, set.columns, base));
    }
}
// The fixed count stops the library from choosing its own number of repetitions, which keeps this
// slow export short.
BENCHMARK(BM_ExcelExport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
