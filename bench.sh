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

# The GUI library is configured (not the GUI program) so that the grid benchmarks build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_GUI=ON \
    -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target sorvane-bench -j "$jobs"
ui_bench=""
if cmake --build "$build" --target help | grep -q '^sorvane-bench-ui:'; then
    cmake --build "$build" --target sorvane-bench-ui -j "$jobs"
    ui_bench="$build/bench/sorvane-bench-ui"
fi

out="$build/bench-results.json"
"$build/bench/sorvane-bench" \
    --benchmark_filter='^BM_(Target|TextExport|ExcelExport)' \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" \
    --benchmark_out="$out" --benchmark_out_format=json

ui_out=""
if [ -n "$ui_bench" ]; then
    ui_out="$build/bench-results-ui.json"
    QT_QPA_PLATFORM=offscreen "$ui_bench" --benchmark_filter='^BM_Target' \
        --benchmark_out="$ui_out" --benchmark_out_format=json
fi

exec python3 scripts/bench-summary.py "$out" $ui_out
