#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for SECONDS (default 60),
# one after another, then prints per target: executions, executions per second, seconds run,
# crashes, leaks, time-outs, out-of-memory and peak memory.  Exit status 1 when any target found
# something.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 3600 datams ini
#
# Environment: FUZZ_BUILD_DIR (build-fuzz), FUZZ_RSS_MB (rss limit, 2048), FUZZ_TIMEOUT (seconds
# per input, 10), FUZZ_JOBS (build jobs, 2), FUZZ_RUNS (stop a target after that many executions
# even before SECONDS; unset: no such stop).  The corpus grows in $FUZZ_BUILD_DIR/corpus/<target>;
# findings (crash-*, leak-*, timeout-*, oom-*) land in $FUZZ_BUILD_DIR/findings/<target>, logs in
# $FUZZ_BUILD_DIR/logs.  Real ChemStation files of ../shared/realdata are added to the seeds
# when that folder exists; nothing is copied into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
RSS_MB=${FUZZ_RSS_MB:-2048}
TIMEOUT=${FUZZ_TIMEOUT:-10}
REALDATA=../shared/realdata

# One run per build folder: two runs sharing it overwrite each other's logs and findings.
mkdir -p "$BUILD"
exec 9>"$BUILD/.fuzz.lock"
if ! flock -n 9; then
    echo "fuzz.sh: another run is using $BUILD" >&2
    exit 2
fi

launcher=()
if command -v ccache >/dev/null; then
    # Unchanged code is not compiled twice, also across clones (paths hashed relative to here).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORVANE_BUILD_FUZZ=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_GUI=OFF \
    -DSORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" --target fuzzers -j "${FUZZ_JOBS:-2}" >/dev/null

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(sed 's/^fuzz_//' "$BUILD/fuzz/fuzzers.txt" | grep -v '^$')
fi

# Seeds: fixture writers (every layout), then the real files when present.
SEEDS="$BUILD/seeds"
rm -rf "$SEEDS"
if [ -d "$REALDATA" ]; then
    "$BUILD/fuzz/sorvane-fuzz-seeds" "$SEEDS" --real "$REALDATA" >/dev/null
    find "$REALDATA" -name qdb.mth -exec sh -c 'cp "$1" "$2/qdb/real_$(basename "$(dirname "$1")")"' _ {} "$SEEDS" \;
    find "$REALDATA" -iname '*.ini' -exec sh -c 'cp "$1" "$2/ini/real_$(basename "$(dirname "$1")")_$(basename "$1")"' _ {} "$SEEDS" \;
    find "$REALDATA" -name DATA.MS -exec sh -c 'cp "$1" "$2/datams/real_full_$(basename "$(dirname "$1")")"' _ {} "$SEEDS" \;
else
    "$BUILD/fuzz/sorvane-fuzz-seeds" "$SEEDS" >/dev/null
fi

# Inputs larger than this are cut when read; the MS data seeds are the only large ones.  The
# INI-based targets and the macro interpreter cost about a microsecond per byte under the
# sanitizers (every line is decoded, folded and indexed, several times per input): they get
# inputs the size of a PRE_POST.INI, a .col of a few dozen columns, a generated macro file.
max_len() {
    case "$1" in
        datams|rsltfile|qdb) echo 262144 ;;
        ini|review) echo 2048 ;;
        col|macro) echo 4096 ;;
        *) echo 8192 ;;
    esac
}

runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")

mkdir -p "$BUILD/logs" "$BUILD/findings"
status=0
row='%-14s %12s %8s %7s %6s %6s %9s %6s %8s\n'
printf "$row" target executions exec/s seconds crash leak time-out oom peakMB
for t in "${targets[@]}"; do
    corpus="$BUILD/corpus/$t"
    findings="$BUILD/findings/$t"
    log="$BUILD/logs/$t.log"
    mkdir -p "$corpus" "$findings"
    seeds="$SEEDS/$t"
    [ -d "$seeds" ] || seeds=""
    rm -f "$findings"/*
    dict=()
    [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
    set +e
    started=$(date +%s)
    # No fill pattern in fresh allocations and a smaller quarantine than ASan's 256 MB: the
    # targets allocate many small objects per input, and both made them page-fault bound.
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0:max_malloc_fill_size=0:quarantine_size_mb=32 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb="$RSS_MB" \
        -malloc_limit_mb="$RSS_MB" -timeout="$TIMEOUT" -max_len="$(max_len "$t")" \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "${runs[@]}" \
        "$corpus" $seeds >"$log" 2>&1
    rc=$?
    elapsed=$(($(date +%s) - started))
    set -e
    # -a: a log holding a NUL (a finding's text printed raw) counts as binary to grep, which
    # then prints no match at all.
    execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    speed=$(grep -ao 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    peak=$(grep -ao 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    n_crash=$(find "$findings" -name 'crash-*' | wc -l)
    n_leak=$(find "$findings" -name 'leak-*' | wc -l)
    n_timeout=$(find "$findings" -name 'timeout-*' | wc -l)
    n_oom=$(find "$findings" -name 'oom-*' | wc -l)
    printf "$row" "$t" "${execs:-?}" "${speed:-?}" "$elapsed" \
        "$n_crash" "$n_leak" "$n_timeout" "$n_oom" "${peak:-?}"
    if [ -z "$execs" ]; then
        # libFuzzer prints its statistics on every way out it controls (end, crash, time-out,
        # out-of-memory, leak): without them the process was killed from outside.
        echo "  -> $t ended without statistics (exit $rc, killed from outside?): see $log" >&2
        status=1
    fi
    if [ $rc -ne 0 ] || [ $((n_crash + n_leak + n_timeout + n_oom)) -ne 0 ]; then
        echo "  -> $t found something (exit $rc): see $log and $findings" >&2
        status=1
    fi
done
exit $status
