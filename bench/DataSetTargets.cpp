// SPDX-License-Identifier: MIT
// Targets 3, 4 and 5 on the large demo data set (200 runs x 100 compounds): opening it against
// reading its files' bytes, an unchanged refresh against the time queries it needs, one
// chromatogram page of EICs, sorting and formatting the data grid.  Each figure is a ratio of two
// things timed in the same run; bench.sh turns the counters into the summary lines.
#include "BenchFixtures.h"
#include "OpenDemoSet.h"

#include "columns/Columns.h"
#include "columns/DataGridText.h"
#include "datafolder/DataMs.h"
#include "datafolder/Log.h"
#include "datafolder/XFDataMs.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/DirectoryList.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace sorvane::bench {
namespace {

using OpenSet = OpenDemoSet;

OpenSet& SharedSet() {
    static const std::unique_ptr<OpenSet> set = [] {
        auto s = std::make_unique<OpenSet>();
        s->data->Refresh();
        return s;
    }();
    return *set;
}

void ReadAll(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        benchmark::DoNotOptimize(ReadWithOneCall(f).data());
    }
}

// Target 3a: counter open_ratio = (create + Refresh) / reading every file of the set (into one
// buffer at a time, reused memory); open_held_ratio, reported beside it, compares with reading
// into buffers that are all held (freeing them is not timed).
void BM_TargetOpenDataSet(benchmark::State& state) {
    const LargeDemoSet& demo = LargeDemo();
    ReadAll(demo.files); // into the page cache
    double read = 0;
    double readHeld = 0;
    double open = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        read += Seconds([&] { ReadAll(demo.files); });
        {
            std::vector<platform::FileBytes> held;
            held.reserve(demo.files.size());
            readHeld += Seconds([&] {
                for (const auto& f : demo.files) {
                    held.push_back(ReadWithOneCall(f));
                }
                benchmark::DoNotOptimize(held.data());
            });
            state.PauseTiming();
            held.clear();
            state.ResumeTiming();
        }
        state.PauseTiming();
        auto set = std::make_unique<OpenSet>();
        state.ResumeTiming();
        // The process's CPU time: what the fetch workers read counts as well.
        open += ProcessSeconds([&] { set->data->Refresh(); });
        files = set->data->size();
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
    state.counters["open_ratio"] = open / read;
    state.counters["open_held_ratio"] = open / readHeld;
    state.counters["open_ms"] = 1e3 * open / static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1e3 * read / static_cast<double>(state.iterations());
    state.counters["data_files"] = static_cast<double>(files);
    state.counters["files_read"] = static_cast<double>(demo.files.size());
}
BENCHMARK(BM_TargetOpenDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The files each data file watches: results file, comment file, DATA.MS, DATASIM.MS,
// PRE_POST.INI and KOVATS.MAC.
constexpr std::uint64_t kWatchedFilesPerDataFile = 6;

// Target 3b: counter refresh_ratio = an unchanged Refresh / the folder listing, one time query
// per watched file (each data file's files and the method's database, counted from the set,
// not from what the refresh did) and the file-kind queries it made; counter reads must stay 0.
void BM_TargetSecondRefresh(benchmark::State& state) {
    OpenSet& set = SharedSet();
    const LargeDemoSet& demo = LargeDemo();
    const std::uint64_t watched = kWatchedFilesPerDataFile * set.data->size() + 1;
    double refresh = 0;
    double stat = 0;
    platform::FileAccessCounts counts;
    for (auto _ : state) {
        platform::ResetFileAccessCounts();
        refresh += ProcessSeconds([&] { set.data->Refresh(); });
        counts = platform::GetFileAccessCounts();
        stat += Seconds([&] {
            benchmark::DoNotOptimize(platform::ListDirectory(demo.data).size());
            for (std::uint64_t i = 0; i < watched; ++i) {
                benchmark::DoNotOptimize(
                    platform::LastWriteTime(demo.files[i % demo.files.size()]));
            }
            for (std::uint64_t i = 0; i < counts.kindQueries; ++i) {
                benchmark::DoNotOptimize(platform::FileExists(demo.files[i % demo.files.size()]));
            }
        });
    }
    state.counters["refresh_ratio"] = refresh / stat;
    state.counters["reads"] = static_cast<double>(counts.reads);
    state.counters["time_queries"] = static_cast<double>(counts.timeQueries);
    state.counters["watched_files"] = static_cast<double>(watched);
    state.counters["kind_queries"] = static_cast<double>(counts.kindQueries);
}
BENCHMARK(BM_TargetSecondRefresh)->Unit(benchmark::kMillisecond);

// Target 12: the large set on a simulated network share (2 ms per file open, file-time query and
// file-kind query).  Counters open_ratio and refresh_ratio: opening, and refreshing it unchanged,
// with the fetch workers / folder by folder on one thread (wall-clock time: the time is waiting).
void BM_TargetShareOpen(benchmark::State& state) {
    const LargeDemoSet& demo = LargeDemo();
    ReadAll(demo.files);
    double open[2] = {0, 0};
    double refresh[2] = {0, 0};
    platform::SetSimulatedLatency(std::chrono::milliseconds(2));
    for (auto _ : state) {
        for (int pooled = 0; pooled < 2; ++pooled) {
            state.PauseTiming();
            auto set = std::make_unique<OpenSet>();
            set->data->FetchWorkers = pooled != 0 ? kDefaultFetchWorkers : 1;
            state.ResumeTiming();
            open[pooled] += ElapsedSeconds([&] { set->data->Refresh(); });
            refresh[pooled] += ElapsedSeconds([&] { set->data->Refresh(); });
            state.PauseTiming();
            set.reset();
            state.ResumeTiming();
        }
    }
    platform::SetSimulatedLatency(std::chrono::microseconds(0));
    state.counters["open_ratio"] = open[1] / open[0];
    state.counters["refresh_ratio"] = refresh[1] / refresh[0];
    state.counters["open_one_worker_s"] = open[0] / static_cast<double>(state.iterations());
    state.counters["refresh_one_worker_s"] = refresh[0] / static_cast<double>(state.iterations());
    state.counters["workers"] = static_cast<double>(kDefaultFetchWorkers);
}
BENCHMARK(BM_TargetShareOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// Target 4: one page of chromatogram pictures, 90 data files x 20 compounds, each the EIC of the
// compound's target ion over its target window.  The time is the benchmark's own.
void BM_TargetChromatogramPage(benchmark::State& state) {
    OpenSet& set = SharedSet();
    const auto& compounds = set.data->QuantDb->obj().dbRec;
    const std::size_t nFiles = std::min<std::size_t>(90, set.data->size());
    const std::size_t nCompounds = std::min<std::size_t>(20, compounds.size());
    auto signal = std::make_unique<TSignal>();
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = 0;
        for (std::size_t f = 0; f < nFiles; ++f) {
            const TDataMs& ms = (*set.data)[f]->DataMs->obj();
            for (std::size_t c = 0; c < nCompounds; ++c) {
                const auto& cpnd = compounds[c];
                const double rt = cpnd.target_signal.actual_rt;
                ms.GetEic(*signal, static_cast<std::int64_t>(rt - cpnd.rt_d_left * 60000.0),
                          static_cast<std::int64_t>(rt + cpnd.rt_d_right * 60000.0),
                          cpnd.target_signal.mz);
                benchmark::DoNotOptimize(signal->Y1);
                ++cells;
            }
        }
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_TargetChromatogramPage)->Unit(benchmark::kMillisecond);

// Target 5: sorting by a compound column and by a text column from acquisition order; the time
// is the benchmark's own.
void SortBy(benchmark::State& state, TGridColumnType type, int iCompound) {
    OpenSet& set = SharedSet();
    const TColumn* column = set.columns.Find(type);
    if (column == nullptr) {
        state.SkipWithError("no such column in the catalogue");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        set.data->SortColumn = nullptr;
        set.data->Sort(TGridColumnType::gcAcqTime);
        set.data->SortColumn = nullptr;
        state.ResumeTiming();
        set.data->Sort(column, iCompound);
    }
}
void BM_TargetSortCompoundColumn(benchmark::State& state) {
    SortBy(state, TGridColumnType::gcConcentration, 50);
}
void BM_TargetSortTextColumn(benchmark::State& state) {
    SortBy(state, TGridColumnType::gcSampleName, -1);
}
void BM_TargetSortAcqTime(benchmark::State& state) {
    SortBy(state, TGridColumnType::gcAcqTime, -1);
}
BENCHMARK(BM_TargetSortCompoundColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetSortTextColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetSortAcqTime)->Unit(benchmark::kMillisecond);

// Target 5: every cell of the data grid formatted once.
void BM_TargetFormatGrid(benchmark::State& state) {
    OpenSet& set = SharedSet();
    std::size_t cells = 0;
    for (auto _ : state) {
        const TDataGridText grid = BuildDataGridText(set.columns, *set.data);
        cells = grid.Rows.size() * (grid.Rows.empty() ? 0 : grid.Rows.front().size());
        benchmark::DoNotOptimize(grid.Rows.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_TargetFormatGrid)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sorvane::bench
