#!/usr/bin/env bash
# Cross-builds Qt for 64-bit Windows (x86_64-w64-mingw32) from Debian's qt6-base source, the same
# version as the installed Linux Qt (which provides the host tools: moc, rcc, uic).  Static and
# release: the window links to one sorvane.exe that needs no DLLs.  Modules: Core, Gui, Widgets,
# PrintSupport, Network (plus the small Test and Concurrent that come with qtbase) and the Windows
# platform and style plugins.
#
#   scripts/build-qt-windows.sh
#
# SORVANE_QT_WINDOWS   install prefix (default ~/.cache/sorvane/qt-6.4.2-mingw64); the source and
#                      the build folder go beside it (PREFIX.src, PREFIX.build)
# JOBS                 parallel build jobs (default: the number of cores)
# QT_BUILD_NICE        niceness of the build (default 10)
#
# Does nothing when a complete build is in the prefix (stamp file PREFIX/sorvane-qt-build.stamp).
# An interrupted build resumes where it stopped when started again.  About 35 minutes on two
# otherwise idle cores; prints its duration.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)

qt_version=6.4.2
prefix=$(realpath -m "${SORVANE_QT_WINDOWS:-$HOME/.cache/sorvane/qt-$qt_version-mingw64}")
srcdir="$prefix.src"
builddir="$prefix.build"
stamp="$prefix/sorvane-qt-build.stamp"

die() { echo "build-qt-windows: $*" >&2; exit 1; }
elapsed() { local s=$(( $(date +%s) - start )); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

if [ -f "$stamp" ] && [ -x "$prefix/bin/qt-cmake" ]; then
    echo "build-qt-windows: Qt $qt_version for mingw-w64 is already built in $prefix ($(head -1 "$stamp"))"
    exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

"$here/scripts/install-deps.sh" cmake ninja-build xz-utils qt6-base-dev qt6-base-dev-tools \
    mingw-w64 g++-mingw-w64-x86-64-posix

installed=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$installed" in
    "$qt_version"+*) ;;
    *) die "the installed Linux Qt (qt6-base-dev '$installed') is not $qt_version; the host tools must match" ;;
esac

# A deb-src entry for the Debian archive already configured (same URIs, suites and key).
have_deb_src() {
    grep -rhsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list \
        /etc/apt/sources.list.d/ >/dev/null
}
if ! have_deb_src; then
    stanza=$(awk -v RS= '/(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /URIs:[ \t]*[^\n]*\/debian\/?(\n|$)/ { print; exit }' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    if [ -n "$stanza" ]; then
        entry=$(printf '%s\n' "$stanza" | sed -E 's/^Types:.*/Types: deb-src/' | grep -v '^#')
        echo "build-qt-windows: adding a deb-src entry: /etc/apt/sources.list.d/sorvane-debian-src.sources" >&2
        printf '%s\n' "$entry" | $SUDO tee /etc/apt/sources.list.d/sorvane-debian-src.sources >/dev/null
    else
        line=$(grep -hsE '^deb[[:space:]].*/debian/?[[:space:]]' /etc/apt/sources.list | head -1 || true)
        [ -n "$line" ] || die "no Debian archive entry found in /etc/apt/sources.list or sources.list.d to add a deb-src entry for"
        echo "build-qt-windows: adding a deb-src entry: /etc/apt/sources.list.d/sorvane-debian-src.list" >&2
        printf '%s\n' "deb-src${line#deb}" | $SUDO tee /etc/apt/sources.list.d/sorvane-debian-src.list >/dev/null
    fi
    $SUDO apt-get update -qq || die "apt-get update failed after adding the deb-src entry"
fi

# The source: Debian's original tarball (bundled zlib, libpng, libjpeg, freetype, harfbuzz, pcre2).
mkdir -p "$srcdir"
qtsrc="$srcdir/qtbase-everywhere-src-$qt_version"
if [ ! -x "$qtsrc/configure" ]; then
    ( cd "$srcdir" && apt-get source --download-only "qt6-base=$installed" >/dev/null ) ||
        die "apt-get source --download-only qt6-base=$installed failed"
    orig=$(ls "$srcdir"/qt6-base_"$qt_version"*.orig.tar.* 2>/dev/null | head -1)
    [ -n "$orig" ] || die "no qt6-base orig tarball in $srcdir"
    rm -rf "$qtsrc.partial" && mkdir -p "$qtsrc.partial"
    tar -xf "$orig" -C "$qtsrc.partial" --strip-components=1
    rm -rf "$qtsrc" && mv "$qtsrc.partial" "$qtsrc"
fi

# The toolchain file is copied next to the prefix: Qt's own toolchain (used by qt-cmake) loads it
# by absolute path, so it must not point into a checkout that may move.
mkdir -p "$prefix"
toolchain="$prefix/sorvane-mingw-w64-x86_64.cmake"
# Copied only when it differs: a newer file would make the build configure itself again.
cmp -s "$here/cmake/mingw-w64-x86_64.cmake" "$toolchain" ||
    cp "$here/cmake/mingw-w64-x86_64.cmake" "$toolchain"

mkdir -p "$builddir"
cd "$builddir"
if [ ! -f CMakeCache.txt ] || [ ! -f build.ninja ]; then
    rm -f CMakeCache.txt
    # The Debian tarball lacks wintab.h, which the tablet support of the Windows plugin needs.
    "$qtsrc/configure" -prefix "$prefix" -xplatform win32-g++ \
        -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr -static -release \
        -nomake examples -nomake tests -no-feature-sql -no-dbus -no-opengl -no-icu \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -- \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFEATURE_tabletevent=OFF >configure.log 2>&1 ||
        { tail -30 configure.log >&2; die "configure failed; see $builddir/configure.log"; }
fi
echo "build-qt-windows: configured ($(elapsed)); building in $builddir" >&2
nice -n "${QT_BUILD_NICE:-10}" cmake --build . --parallel "${JOBS:-$(nproc)}" >build.log 2>&1 ||
    { tail -30 build.log >&2; die "the build failed; see $builddir/build.log"; }
cmake --install . >install.log 2>&1 || { tail -20 install.log >&2; die "install failed; see $builddir/install.log"; }
for f in bin/qt-cmake lib/libQt6Widgets.a lib/libQt6PrintSupport.a lib/libQt6Network.a \
         plugins/platforms/libqwindows.a; do
    [ -e "$prefix/$f" ] || die "the install lacks $prefix/$f"
done
printf 'Qt %s (Debian qt6-base %s) x86_64-w64-mingw32 static release, built %s in %s\n' \
    "$qt_version" "$installed" "$(date -u +%Y-%m-%dT%H:%MZ)" "$(elapsed)" >"$stamp"
echo "build-qt-windows: done in $(elapsed); prefix $prefix"
