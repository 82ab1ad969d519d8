// SPDX-License-Identifier: MIT
// Loading an MS data file costs about as much as reading its bytes: only the header and the
// directory bounds are checked at load.  Compare BM_ReadDataMsBytes with BM_LoadDataMs; the
// memory_ratio counter is the loaded reader's memory over the file size.
#include "datafolder/DataMs.h"
#include "fixtures/DataMsWriter.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using sorvane::TDataMs;

// A run like a real full-scan acquisition: 16,000 scans of 50 points (about 3.5 MB).
const std::string& BenchFile() {
    static const std::string path = [] {
        const std::string p = sorvane::platform::TempFolder() + "/sorvane-bench-DATA.MS";
        sorvane::fixtures::DataMsWriter w;
        for (std::uint32_t s = 0; s < 16000; ++s) {
            std::vector<sorvane::fixtures::DataMsPoint> pts;
            for (std::uint16_t k = 0; k < 50; ++k) {
                const double peak =
                    std::exp(-std::pow((static_cast<double>(s) - 8000.0) / 40.0, 2));
                pts.push_back({static_cast<std::uint16_t>(800 + 37 * k),
                               static_cast<std::uint32_t>(200 + 5000 * k * peak)});
            }
            w.AddScan(5000 + 37 * s, std::move(pts));
        }
        w.Write(p);
        return p;
    }();
    return path;
}

void BM_ReadDataMsBytes(benchmark::State& state) {
    const std::string& path = BenchFile();
    for (auto _ : state) {
        auto bytes = sorvane::platform::ReadWholeFile(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadDataMsBytes)->Unit(benchmark::kMillisecond);

void BM_LoadDataMs(benchmark::State& state) {
    const std::string& path = BenchFile();
    std::size_t memory = 0;
    for (auto _ : state) {
        TDataMs ms(path);
        ms.Load();
        memory = ms.MemoryUsage();
        benchmark::DoNotOptimize(ms.NumSpectra());
    }
    const auto size = std::filesystem::file_size(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
    state.counters["memory_ratio"] = static_cast<double>(memory) / static_cast<double>(size);
}
BENCHMARK(BM_LoadDataMs)->Unit(benchmark::kMillisecond);

// One chromatogram cell: an ion over a one-minute window (about 1,600 scans).
void BM_GetEic(benchmark::State& state) {
    TDataMs ms(BenchFile());
    ms.Load();
    auto signal = std::make_unique<sorvane::TSignal>();
    for (auto _ : state) {
        ms.GetEic(*signal, 270000, 330000, 800 + 37 * 20);
        benchmark::DoNotOptimize(signal->Y1);
    }
}
BENCHMARK(BM_GetEic)->Unit(benchmark::kMicrosecond);

void BM_GetInterpolatedResponse(benchmark::State& state) {
    TDataMs ms(BenchFile());
    ms.Load();
    std::int64_t t = 5000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ms.GetInterpolatedResponse(t, 1540));
        t = t < 590000 ? t + 997 : 5000;
    }
}
BENCHMARK(BM_GetInterpolatedResponse);

} // namespace
