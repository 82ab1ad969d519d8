// SPDX-License-Identifier: MIT
// Target 14: the window over a year of runs (the demo set of 2,000 runs x 400 compounds, its
// Default.col) on the offscreen platform.
//  - The data grid's rebuild (counts, merged header, every column sized to its contents) against
//    opening the set alone (TData::Refresh of a new set from an empty cache), both CPU time of
//    the process.
//  - One page of the chromatogram grid (1920 x 1200, 30-pixel pictures of the target and Q1),
//    painted synchronously into the backing store, against one 60 Hz frame, as target 9.
#include "BenchFixtures.h"
#include "OpenDemoSet.h"

#include "columns/ChromLayout.h"
#include "model/Review.h"
#include "ui/grids/ChromDelegate.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/DataGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace sorvane::bench {
namespace {

struct YearSet : OpenDemoSet {
    double openSeconds = 0;
    TReviewList reviews;

    YearSet() : OpenDemoSet(YearDemo(2000)) {
        openSeconds = ProcessSeconds([&] { data->Refresh(); });
    }
};

YearSet& SharedYear() {
    // Never destroyed: its widgets must not outlive the QApplication that main() ends with.
    static YearSet* set = new YearSet;
    return *set;
}

void BM_TargetYearGridRebuild(benchmark::State& state) {
    YearSet& set = SharedYear();
    ui::DataGrid grid;
    double rebuild = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid.clear();
        state.ResumeTiming();
        rebuild += ProcessSeconds([&] { grid.rebuild(set.data.get(), set.columns, &set.reviews); });
    }
    const double perRebuild = rebuild / static_cast<double>(state.iterations());
    state.counters["rebuild_s"] = perRebuild;
    state.counters["open_s"] = set.openSeconds;
    state.counters["rebuild_open_ratio"] = perRebuild / set.openSeconds;
    state.counters["rows"] = grid.gridModel()->rowCount();
    state.counters["columns"] = grid.gridModel()->columnCount();
}
BENCHMARK(BM_TargetYearGridRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TargetYearChromPage(benchmark::State& state) {
    YearSet& set = SharedYear();
    ui::TChromGrid grid;
    grid.resize(1920, 1200);
    grid.Rebuild(set.data.get(), &set.columns, TChromSwitches{});
    grid.SetPictureSize(ChromPictureSize(2));
    grid.show();
    QApplication::processEvents();
    double paint = 0;
    int painted = 0;
    for (auto _ : state) {
        grid.Delegate().ResetPicturesPainted();
        paint += Seconds([&] { grid.viewport()->repaint(); });
        painted = grid.Delegate().PicturesPainted();
    }
    state.counters["paint_s"] = paint / static_cast<double>(state.iterations());
    state.counters["pictures"] = painted;
}
BENCHMARK(BM_TargetYearChromPage)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sorvane::bench
