#!/usr/bin/env bash
# Cross-builds the core, sorvane-cli, the stand-in Data Analysis and the core's tests for 64-bit
# Windows with mingw-w64 (statically linked), and runs the tests and the CLI under Wine with no
# display (graphics driver "null", a fresh Wine prefix in the build folder).
# Installs mingw-w64 and Wine from Debian when missing (sudo only when not root).
# BUILD_DIR_WINDOWS picks the build folder (default ./build-windows).
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath -m "${BUILD_DIR_WINDOWS:-build-windows}")

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest libcli11-dev nlohmann-json3-dev
          wine64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] && [ "${SORVANE_SKIP_INSTALL:-0}" != 1 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DSORVANE_WINE="$wine" -DSORVANE_BUILD_GUI=OFF -DSORVANE_BUILD_BENCH=OFF >/dev/null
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
    cli demo "$win" --samples 6 --compounds 8 >/dev/null
    cli dataset --data "$win\data" --method "$win\VOCPAH.M" >"$build/cli-dataset.txt"
    cli table --data "$win\data" --method "$win\VOCPAH.M" >"$build/cli-table.txt"
    [ "$(wc -l <"$build/cli-table.txt")" -gt 6 ] || { echo "sorvane-cli table: too few rows" >&2; return 1; }
    echo "sorvane-cli under Wine: demo, dataset and table passed"
}
cli --help >/dev/null || status=1
cli_check || status=1

"$wineserver" -k 2>/dev/null || true
exit $status
