// SPDX-License-Identifier: MIT
// Targets 1 and 2: loading an MS data file against one read call of its bytes, the memory a
// loaded file holds, a full-run EIC, and the ion lookup's binary search against a linear scan.
// Each figure is a ratio of two things timed in the same iteration, so the load of a shared
// machine cancels out; bench.sh turns the counters into the summary lines.
#include "BenchFixtures.h"

#include "datafolder/DataMs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <malloc.h>

namespace sorvane::bench {
namespace {

// The bytes the process has allocated from the heap (small blocks and mapped ones).
std::size_t AllocatedBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap a loaded reader holds, as the process sees it: allocated bytes with the reader loaded
// less those before it was made (not the reader's own account of its members).
std::size_t HeldByALoadedReader(const std::string& path) {
    const std::size_t before = AllocatedBytes();
    TDataMs ms(path);
    ms.Load();
    const std::size_t after = AllocatedBytes();
    return after > before ? after - before : 0;
}

// Target 1: counters load_ratio (load time / read time) and memory_ratio (heap held by the
// loaded reader / size).
void LoadAgainstRead(benchmark::State& state, const std::string& path) {
    const double size = static_cast<double>(std::filesystem::file_size(path));
    double read = 0;
    double load = 0;
    const std::size_t memory = HeldByALoadedReader(path);
    for (auto _ : state) {
        read += Seconds([&] { benchmark::DoNotOptimize(ReadWithOneCall(path).data()); });
        load += Seconds([&] {
            TDataMs ms(path);
            ms.Load();
            benchmark::DoNotOptimize(ms.NumSpectra());
        });
    }
    state.counters["load_ratio"] = load / read;
    state.counters["memory_ratio"] = static_cast<double>(memory) / size;
    state.counters["MB"] = size / 1e6;
}

// Target 2: a full-run EIC of one ion in chunks of kMaxEicPoints scans; the counters give the
// time per scan and per spectrum point.
void FullRunEic(benchmark::State& state, const std::string& path) {
    TDataMs ms(path);
    ms.Load();
    const int n = ms.NumSpectra();
    double points = 0;
    auto signal = std::make_unique<TSignal>();
    const int mz = 20 * 69;
    for (auto _ : state) {
        for (int s0 = 0; s0 < n; s0 += kMaxEicPoints) {
            ms.GetEicByScan(*signal, s0, std::min(n, s0 + kMaxEicPoints), mz);
            benchmark::DoNotOptimize(signal->Y1);
        }
    }
    for (int s = 0; s < n; ++s) {
        ms.ReadSpectrum(s);
        points += ms.SpecPeakCount();
    }
    using C = benchmark::Counter;
    state.counters["s_per_scan"] = C(n, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["s_per_point"] = C(points, C::kIsIterationInvariantRate | C::kInvert);
}

std::uint16_t BigEndian16(const platform::FileBytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The linear baseline: every point of the stored spectrum is looked at.
std::uint32_t LinearIonAbundance(const platform::FileBytes& bytes, const TDataMs& ms, int scan,
                                 int mz) {
    const std::size_t record = 2 * (std::size_t{ms.DirEntry(scan).Spectrum_Offset} - 1);
    const int peaks = BigEndian16(bytes, record + 12);
    std::uint32_t sum = 0;
    for (int k = 0; k < peaks; ++k) {
        const std::size_t at = record + kDataMsSpectrumHeadSize + kDataMsPointSize * k;
        const int mass = BigEndian16(bytes, at);
        if (mass >= mz - 5 && mass <= mz + 5) {
            sum += TDataMs::ExpandedAbundance(BigEndian16(bytes, at + 2));
        }
    }
    return sum;
}

// Target 2: counter speedup = linear time / IonAbundance time, both over the same lookups in
// spectra of 400 points.
void BM_TargetIonAbundance400(benchmark::State& state) {
    const std::string& path = WideSpectraDataMs();
    const auto bytes = ReadWithOneCall(path);
    TDataMs ms(path);
    ms.Load();
    const int n = ms.NumSpectra();
    for (int s = 0; s < n; ++s) {
        benchmark::DoNotOptimize(ms.IonAbundance(s, 1000)); // learns each scan's mass order
    }
    double linear = 0;
    double binary = 0;
    for (auto _ : state) {
        linear += Seconds([&] {
            for (int s = 0; s < n; ++s) {
                benchmark::DoNotOptimize(LinearIonAbundance(bytes, ms, s, 700 + 20 * (s % 400)));
            }
        });
        binary += Seconds([&] {
            for (int s = 0; s < n; ++s) {
                benchmark::DoNotOptimize(ms.IonAbundance(s, 700 + 20 * (s % 400)));
            }
        });
    }
    state.counters["speedup"] = linear / binary;
}
BENCHMARK(BM_TargetIonAbundance400)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : RealDataMsFiles()) {
        files.emplace_back(std::filesystem::path(f).parent_path().filename().string(), f);
    }
    files.emplace_back("demo40MB", std::string());
    for (const auto& [name, file] : files) {
        benchmark::RegisterBenchmark(("BM_TargetLoadDataMs/" + name).c_str(),
                                     [file = file](benchmark::State& s) {
                                         LoadAgainstRead(s, file.empty() ? LargeDataMs() : file);
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_TargetFullRunEic/" + name).c_str(),
                                     [file = file](benchmark::State& s) {
                                         FullRunEic(s, file.empty() ? LargeDataMs() : file);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
} // namespace sorvane::bench
