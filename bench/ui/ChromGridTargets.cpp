// SPDX-License-Identifier: MIT
// Targets 9 and 10: the chromatogram grid over the demo set of 200 runs and 100 compounds, at
// 1920 x 1200 with 30-pixel pictures of the target and Q1 signals.
//  9. One full page painted (into the backing store, a QImage offscreen) against the same GetEic
//  extractions alone, both CPU
//     time of this thread in the same iteration; and the page against one 60 Hz frame.
// 10. Scrolling down by one band: the pictures painted against the pictures of the rows the
//     scroll exposes.
#include "BenchFixtures.h"
#include "OpenDemoSet.h"

#include "columns/ChromGeometry.h"
#include "columns/Columns.h"
#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "datafolder/XFDataMs.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "ui/grids/ChromDelegate.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace sorvane::bench {
namespace {

struct GridSet : OpenDemoSet {
    std::unique_ptr<ui::TChromGrid> grid;

    GridSet() {
        data->Refresh();
        grid = std::make_unique<ui::TChromGrid>();
        grid->resize(1920, 1200);
        grid->Rebuild(data.get(), &columns, TChromSwitches{});
        grid->SetPictureSize(ChromPictureSize(2));
    }
};

GridSet& Shared() {
    // Never destroyed: its widgets must not outlive the QApplication that main() ends with.
    static GridSet* set = new GridSet;
    return *set;
}

// The pictures' geometry alone (no painter) for the cells visible in the grid's viewport.
int GeometryOfVisible(ui::TChromGrid& grid, TSignal& signal, TChromGeometry& g) {
    auto& m = grid.GridModel();
    const QRect view = grid.viewport()->rect();
    int cells = 0;
    for (int r = std::max(grid.rowAt(0), 0);
         r < m.rowCount() && grid.rowViewportPosition(r) <= view.bottom(); ++r) {
        for (int c = std::max(grid.columnAt(0), 0);
             c < m.columnCount() && grid.columnViewportPosition(c) <= view.right(); ++c) {
            const QModelIndex index = m.index(r, c);
            const TDataCompound dc = m.CellAt(index);
            if (m.IsPictureCell(index) && dc.hasCompound()) {
                ComputeChromGeometry(dc, m.SignalOfRow(r + 1), {0, 0, 30, 30}, signal, g);
                ++cells;
            }
        }
    }
    return cells;
}

// The GetEic calls of the picture cells visible in the grid's viewport.
int ExtractVisible(ui::TChromGrid& grid, TSignal& signal) {
    auto& m = grid.GridModel();
    const QRect view = grid.viewport()->rect();
    const int bottomRow = grid.rowAt(view.bottom());
    const int lastRow = bottomRow < 0 ? m.rowCount() - 1 : bottomRow;
    const int firstColumn = grid.columnAt(0);
    int lastColumn = grid.columnAt(view.right());
    lastColumn = lastColumn < 0 ? m.columnCount() - 1 : lastColumn;
    int cells = 0;
    for (int r = std::max(grid.rowAt(0), 0); r <= lastRow; ++r) {
        for (int c = firstColumn; c >= 0 && c <= lastColumn; ++c) {
            const QModelIndex index = m.index(r, c);
            const TDataCompound dc = m.CellAt(index);
            const TQuant_RsltFile_Rec* rec = dc.Compound();
            if (!m.IsPictureCell(index) || rec == nullptr || !dc.DataFile->DataMs->IsLoaded()) {
                continue;
            }
            const auto& e = *rec->dbEntry;
            const TChromSignal s = m.SignalOfRow(r + 1);
            const int mz = s == TChromSignal::Target
                               ? ChromTargetIon(e.target_signal.mz)
                               : e.qualifier_ion[static_cast<std::size_t>(s) - 1].mz;
            const std::int64_t rt = e.target_signal.actual_rt;
            signal.size = 0;
            dc.DataFile->DataMs->obj().GetEic(
                signal, rt - static_cast<std::int64_t>(std::nearbyint(e.rt_d_left * 60000.0)),
                rt + static_cast<std::int64_t>(std::nearbyint(e.rt_d_right * 60000.0)), mz);
            benchmark::DoNotOptimize(signal.Y1);
            ++cells;
        }
    }
    return cells;
}

void BM_TargetChromPagePaint(benchmark::State& state) {
    GridSet& set = Shared();
    ui::TChromGrid& grid = *set.grid;
    grid.show();
    QApplication::processEvents();
    auto signal = std::make_unique<TSignal>();
    double paint = 0;
    double extract = 0;
    double geometry = 0;
    TChromGeometry g;
    int painted = 0;
    int extracted = 0;
    for (auto _ : state) {
        grid.Delegate().ResetPicturesPainted();
        // A synchronous paint of the whole view into the window's backing store (a QImage
        // under the offscreen platform), as the window system would ask for it.
        paint += Seconds([&] { grid.viewport()->repaint(); });
        painted = grid.Delegate().PicturesPainted();
        extract += Seconds([&] { extracted = ExtractVisible(grid, *signal); });
        geometry += Seconds([&] { GeometryOfVisible(grid, *signal, g); });
    }
    state.counters["geometry_s"] = geometry / static_cast<double>(state.iterations());
    const double n = static_cast<double>(state.iterations());
    state.counters["paint_s"] = paint / n;
    state.counters["eic_s"] = extract / n;
    state.counters["paint_eic_ratio"] = paint / extract;
    state.counters["pictures"] = painted;
    state.counters["extractions"] = extracted;
}
BENCHMARK(BM_TargetChromPagePaint)->Unit(benchmark::kMillisecond);

void BM_TargetChromBandScroll(benchmark::State& state) {
    GridSet& set = Shared();
    ui::TChromGrid& grid = *set.grid;
    grid.show();
    QApplication::processEvents();
    const int S = grid.GridModel().Layout().S;
    const int size = grid.PictureSize();
    int painted = 0;
    int exposed = 0;
    for (auto _ : state) {
        grid.ScrollToTopRow(1);
        QApplication::processEvents();
        grid.Delegate().ResetPicturesPainted();
        grid.ScrollToTopRow(1 + S);
        QApplication::processEvents();
        painted = grid.Delegate().PicturesPainted();
        // The rows that meet the strip of S rows the scroll uncovers at the bottom.
        const int h = grid.viewport()->height();
        const int firstRow = grid.rowAt(h - S * size);
        const int lastRow =
            grid.rowAt(h - 1) < 0 ? grid.GridModel().rowCount() - 1 : grid.rowAt(h - 1);
        const int columns = grid.columnAt(grid.viewport()->width() - 1) - grid.columnAt(0) + 1;
        exposed = (lastRow - firstRow + 1) * columns;
    }
    state.counters["painted"] = painted;
    state.counters["exposed"] = exposed;
    state.counters["painted_exposed_ratio"] =
        exposed > 0 ? static_cast<double>(painted) / exposed : 1e9;
}
BENCHMARK(BM_TargetChromBandScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace sorvane::bench
