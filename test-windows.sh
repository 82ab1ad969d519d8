#!/usr/bin/env bash
# Cross-builds the core, sorvane-cli, the stand-in Data Analysis and the core's tests for 64-bit
# Windows with mingw-w64 (statically linked), and runs the tests and the CLI under Wine with no
# display (graphics driver "null", a fresh Wine prefix in the build folder).
# Installs mingw-w64 and Wine from Debian when missing (sudo only when not root).
# BUILD_DIR_WINDOWS picks the build folder (default ./build-windows).  Then the window's tests
# (test-windows-gui.sh), when scripts/build-qt-windows.sh has cross-built Qt.
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath -m "${BUILD_DIR_WINDOWS:-build-windows}")

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest libcli11-dev nlohmann-json3-dev
          wine64)
scripts/install-deps.sh "${packages[@]}"

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# -O1: the test build compiles noticeably faster than at -O2 (CI has two cores).
launcher=()
if command -v ccache >/dev/null; then
    # Unchanged code is not compiled twice, also across clones (paths hashed relative to here).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DSORVANE_WINE="$wine" -DSORVANE_BUILD_GUI=OFF -DSORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${JOBS:-2}"

# A fresh, headless Wine prefix.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko downloads; no debugger for a crashing program (it would wait forever without
# a display): the program just ends with a failure.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export DISPLAY=
"$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -w

# The core's tests (ctest starts each under Wine), then the CLI.
status=0
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}" --timeout 600 || status=1

# The CLI on a small demo set, with Windows paths.
cli() { "$wine" "$build/app/sorvane-cli.exe" "$@"; }
cli_check() {
    local demo="$build/cli-demo" win
    rm -rf "$demo"
    win=$(printf 'Z:%s' "$demo" | tr / '\\')
    cli demo "$win" --samples 20 --compounds 40 >/dev/null
    cli dataset --data "$win\data" --method "$win\VOCPAH.M" >"$build/cli-dataset.txt"
    cli table --data "$win\data" --method "$win\VOCPAH.M" >"$build/cli-table.txt"
    [ "$(wc -l <"$build/cli-table.txt")" -gt 6 ] || { echo "sorvane-cli table: too few rows" >&2; return 1; }
    echo "sorvane-cli under Wine: demo, dataset and table passed"
}
# sorvane-cli chemstation against the stand-in Data Analysis (found by its window title, reached
# over DDEML), then with no Data Analysis at all.
chemstation_check() {
    local demo="$build/cli-demo" win service="SVCLI$$" standin ok=0 code=0
    win=$(printf 'Z:%s' "$demo" | tr / '\\')
    local args=(--data "$win\data" --method "$win\VOCPAH.M" --service "$service")
    "$wine" "$build/tools/sorvane-standin-da.exe" "$service" >/dev/null 2>&1 &
    standin=$!
    for _ in $(seq 30); do # the stand-in needs a moment to start under Wine
        if cli chemstation load-method "${args[@]}" >/dev/null 2>&1; then ok=1; break; fi
        sleep 1
    done
    # The stand-in quantitates every data file, so each results file is reported changed.
    [ $ok = 1 ] && cli chemstation quant "${args[@]}" >"$build/cli-quant.txt" 2>&1 &&
        grep -q '^changed: ' "$build/cli-quant.txt" || ok=0
    kill "$standin" 2>/dev/null || true
    wait "$standin" 2>/dev/null || true
    [ $ok = 1 ] || { echo "sorvane-cli chemstation: the stand-in was not reached" >&2; return 1; }
    cli chemstation load-method "${args[@]}" >/dev/null 2>&1 || code=$?
    [ $code = 3 ] || { echo "sorvane-cli chemstation without Data Analysis: exit $code, not 3" >&2; return 1; }
    echo "sorvane-cli chemstation under Wine: load-method and quant against the stand-in, no-server refusal passed"
}
cli --help >/dev/null || status=1
cli_check || status=1
chemstation_check || status=1

"$wineserver" -k 2>/dev/null || true

# The window, when the cross-built Qt is there (else one "skipped: ..." line).
./test-windows-gui.sh || status=1
exit $status
