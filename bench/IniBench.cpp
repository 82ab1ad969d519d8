// SPDX-License-Identifier: MIT
// Parsing an INI text is linear in its size, whatever the shape of the text (INI files come
// from outside): a realistic file and two degenerate ones at growing sizes.
#include "datafolder/IniDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Realistic(std::size_t bytes) {
    std::string text;
    for (int s = 0; text.size() < bytes; ++s) {
        text += "[" + std::to_string(s) + ":Compound " + std::to_string(s) + "]\r\n";
        text += "Comment=reviewed\r\nName=AcqTime\r\nCaption=Acquired\r\n\r\n";
    }
    return text;
}

std::string Shape(int kind, std::size_t bytes) {
    switch (kind) {
    case 0:
        return Realistic(bytes);
    case 1:
        return std::string(bytes, '\n');
    default: {
        std::string text;
        while (text.size() < bytes) {
            text += "[\r=x\n";
        }
        return text;
    }
    }
}

void BM_IniParse(benchmark::State& state) {
    const std::string text =
        Shape(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        auto doc = sorvane::IniDocument::FromBytes(text);
        benchmark::DoNotOptimize(doc.ReadString("7:Compound 7", "Comment", ""));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(1));
}

BENCHMARK(BM_IniParse)
    ->ArgsProduct({{0, 1, 2}, {16 << 10, 64 << 10, 256 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

} // namespace
