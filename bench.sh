#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs the performance targets.  Every figure is a ratio of
# two things measured in the same run, or a measured time over its limit; the output ends with
# one line per target: "target N: ratio X (limit Y) met|missed".
#   BUILD_DIR (default build-bench)   SORVANE_BENCH_FIXTURES (default $BUILD_DIR/bench-fixtures)
#   BENCH_MIN_TIME seconds per benchmark (default 0.2)
set -euo pipefail
cd "$(dirname "$0")"
build="${BUILD_DIR:-build-bench}"
jobs="${JOBS:-$(nproc)}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_GUI=OFF \
    -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target sorvane-bench -j "$jobs"

out="$build/bench-results.json"
"$build/bench/sorvane-bench" \
    --benchmark_filter='^BM_(Target|TextExport|ExcelExport)' \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" \
    --benchmark_out="$out" --benchmark_out_format=json

exec python3 scripts/bench-summary.py "$out"
