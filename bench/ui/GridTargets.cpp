// SPDX-License-Identifier: MIT
// Targets 7 and 8 on the large demo data set (200 runs x 100 compounds, 8 compound columns):
// filling the data grid against computing every cell's text once with the core alone, and
// repainting a full 1920 x 1200 view against computing the visible cells' texts and colours.
#include "BenchFixtures.h"
#include "OpenDemoSet.h"

#include "ui/grids/DataGrid.h"

#include "columns/Columns.h"
#include "columns/DataGridText.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "model/Review.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvane::bench {
namespace {

struct GridSet : OpenDemoSet {
    TReviewList reviews;

    GridSet() { data->Refresh(); }
};

GridSet& Shared() {
    // Never destroyed: its widgets must not outlive the QApplication that main() ends with.
    static GridSet* set = new GridSet;
    return *set;
}

// Target 7: counter fill_ratio = rebuild of the grid (counts, merging, sizing every column from
// its texts) / BuildDataGridText; the rebuild's own CPU time is checked against 200 ms.
void BM_TargetGridRefresh(benchmark::State& state) {
    GridSet& set = Shared();
    ui::DataGrid grid;
    double core = 0;
    double fill = 0;
    for (auto _ : state) {
        core += Seconds([&] {
            const TDataGridText text = BuildDataGridText(set.columns, *set.data);
            benchmark::DoNotOptimize(text.Rows.data());
        });
        state.PauseTiming();
        grid.clear();
        state.ResumeTiming();
        fill += Seconds([&] { grid.rebuild(set.data.get(), set.columns, &set.reviews); });
    }
    state.counters["fill_ratio"] = fill / core;
    state.counters["fill_seconds"] = fill / static_cast<double>(state.iterations());
    state.counters["cells"] = grid.gridModel()->rowCount() * grid.gridModel()->columnCount();
}
BENCHMARK(BM_TargetGridRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

// The cells a 1920 x 1200 view shows: the frozen rows and columns and the scrolled part.
template <class F> int ForVisibleCells(ui::DataGrid& grid, F&& f) {
    const ui::DataGridModel& model = *grid.gridModel();
    QWidget* vp = grid.viewport();
    const int fixedColumns = model.layout().FixedColumnCount();
    int frozenWidth = 0;
    for (int c = 0; c < fixedColumns; ++c) {
        frozenWidth += grid.columnWidth(c);
    }
    const auto last = [](int at, int count) { return at < 0 ? count - 1 : at; };
    const int lastRow = last(grid.rowAt(vp->height() - 1), model.rowCount());
    const int lastColumn = last(grid.columnAt(vp->width() - 1), model.columnCount());
    std::vector<int> rows{0, 1};
    for (int r = std::max(grid.rowAt(grid.rowHeight(0) + grid.rowHeight(1)), 2); r <= lastRow;
         ++r) {
        rows.push_back(r);
    }
    std::vector<int> columns;
    for (int c = 0; c < fixedColumns; ++c) {
        columns.push_back(c);
    }
    for (int c = std::max(grid.columnAt(frozenWidth), fixedColumns); c <= lastColumn; ++c) {
        columns.push_back(c);
    }
    for (int row : rows) {
        for (int column : columns) {
            f(column, row);
        }
    }
    return static_cast<int>(rows.size() * columns.size());
}

// Target 8: counter work_ratio = the cell texts and colours the model computes during one full
// repaint of the grid and its frozen parts into an image / those of the visible cells (one text
// and one colour each); the time of the repaint (text drawing included) against computing the
// visible cells' texts and colours is reported as paint_ratio.  The view is scrolled to the
// middle of the compound bands.
void BM_TargetGridRepaint(benchmark::State& state) {
    GridSet& set = Shared();
    ui::DataGrid grid;
    grid.resize(1920, 1200);
    grid.rebuild(set.data.get(), set.columns, &set.reviews);
    grid.show();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum() / 2);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    const ui::DataGridModel& model = *grid.gridModel();
    double compute = 0;
    double paint = 0;
    std::uint64_t work = 0;
    int cells = 0;
    for (auto _ : state) {
        compute += Seconds([&] {
            cells = ForVisibleCells(grid, [&](int column, int row) {
                benchmark::DoNotOptimize(model.cellText(column, row));
                benchmark::DoNotOptimize(model.cellColour(column, row));
            });
        });
        const std::uint64_t before = model.computedCells();
        paint += Seconds([&] {
            QPainter painter(&image);
            grid.render(&painter);
        });
        work += model.computedCells() - before;
    }
    state.counters["paint_ratio"] = paint / compute;
    state.counters["work_ratio"] =
        static_cast<double>(work) / (2.0 * cells * static_cast<double>(state.iterations()));
    state.counters["visible_cells"] = cells;
}
BENCHMARK(BM_TargetGridRepaint)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace sorvane::bench
