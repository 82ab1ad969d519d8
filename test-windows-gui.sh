#!/usr/bin/env bash
# The window for Windows: builds sorvane.exe (and sorvane-cli.exe and the stand-in Data Analysis)
# with the Qt that scripts/build-qt-windows.sh cross-built, then runs the window's scenario under
# Wine with Wine's X11 driver on a virtual X display (tests/windowscript/window_script.py): the
# demo set on a drive letter, the grid against sorvane-cli table, the start-up method load and a
# "Quant only" run over DDEML against the stand-in, Sorvane.XML in the common application-data
# folder on close (once more in a folder whose name is outside ASCII), and a screenshot (BUILD/window-under-wine.png; copied to
# docs/window-under-wine.png with SORVANE_UPDATE_DOCS=1).  Then "Copy method from ..." through
# Wine's native folder dialog, driven with xdotool: a folder that is not a method refused, the
# method copied into the data folder, an overwrite cancelled and one confirmed, the dialog
# cancelled (screenshot BUILD/folder-dialog-under-wine.png, docs/ with SORVANE_UPDATE_DOCS=1).
# When that Qt is not there, prints one "skipped: ..." line and exits 0.  test-windows.sh runs
# this script at its end.
#   SORVANE_QT_WINDOWS      the cross-built Qt (default ~/.cache/sorvane/qt-6.4.2-mingw64)
#   BUILD_DIR_WINDOWS_GUI   the build folder (default ./build-windows-gui)
set -euo pipefail
cd "$(dirname "$0")"
qt=$(realpath -m "${SORVANE_QT_WINDOWS:-$HOME/.cache/sorvane/qt-6.4.2-mingw64}")
if [ ! -f "$qt/sorvane-qt-build.stamp" ] || [ ! -x "$qt/bin/qt-cmake" ]; then
    echo "skipped: no cross-built Qt; scripts/build-qt-windows.sh builds it, about 35 minutes"
    exit 0
fi
build=$(realpath -m "${BUILD_DIR_WINDOWS_GUI:-build-windows-gui}")

scripts/install-deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix libcli11-dev \
    nlohmann-json3-dev wine64 xvfb imagemagick python3 xdotool
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "test-windows-gui: no Wine at $wine" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# qt-cmake: Qt's toolchain file, which loads the mingw-w64 toolchain the Qt was built with.
# -O1 as in test-windows.sh: the core's objects come from ccache when that script built them.
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF -DSORVANE_WINE="$wine" \
    "${launcher[@]}" >"$build.configure.log" 2>&1 ||
    { tail -30 "$build.configure.log" >&2; echo "test-windows-gui: configure failed" >&2; exit 1; }
cmake --build "$build" -j "${JOBS:-2}" --target sorvane sorvane-cli sorvane-standin-da
exe="$build/app/gui/sorvane.exe"
echo "sorvane.exe: $(( $(stat -c %s "$exe") / 1024 / 1024 )) MB; DLLs it imports:" \
    "$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')"

status=0
/usr/bin/python3 tests/windowscript/window_script.py --build "$build" --platform wine \
    --screenshot "$build/window-under-wine.png" || status=1
# A folder name outside ASCII: the command lines, paths and files in the ANSI code page.
/usr/bin/python3 tests/windowscript/window_script.py --build "$build" --platform wine \
    --folder "Labor Müller" || status=1
# "Copy method from ..." through Windows' own folder dialog (Wine's), typed into with xdotool.
/usr/bin/python3 tests/windowscript/window_script.py --build "$build" --platform wine \
    --scenario copy-method --screenshot "$build/folder-dialog-under-wine.png" || status=1
if [ $status = 0 ] && [ "${SORVANE_UPDATE_DOCS:-0}" = 1 ]; then
    # Without a window manager the window sits on a black screen: the picture is cut to it.
    convert "$build/window-under-wine.png" -bordercolor black -trim +repage docs/window-under-wine.png
    cp "$build/folder-dialog-under-wine.png" docs/folder-dialog-under-wine.png
fi
[ $status = 0 ] && echo "the window under Wine: start-up, grid, DDE run, settings and the" \
    "folder dialog of \"Copy method from ...\" passed"
exit $status
