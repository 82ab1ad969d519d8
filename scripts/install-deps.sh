#!/usr/bin/env bash
# Installs the Debian packages Sorvane builds with, when any is missing.  Uses sudo only when
# not running as root.  Set SORVANE_SKIP_INSTALL=1 to skip (an offline machine that has them).
#   scripts/install-deps.sh [PACKAGE...]   the given packages instead of the build's own list
set -euo pipefail
[ "${SORVANE_SKIP_INSTALL:-0}" = 1 ] && exit 0

if [ $# -gt 0 ]; then
    packages=("$@")
else
    packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
              libcli11-dev nlohmann-json3-dev libxlsxwriter-dev zlib1g-dev qt6-base-dev unzip
              clang libclang-rt-dev ccache poppler-utils
              xvfb xdotool imagemagick dbus-x11 at-spi2-core python3-pyatspi python3-xlib
              python3-pil python3-pytest)
    [ "${SORVANE_WITH_WINDOWS:-0}" = 1 ] && packages+=(mingw-w64 g++-mingw-w64-x86-64-posix wine wine64)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
