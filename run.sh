#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds what the main job needs (the window, the CLI and the
# stand-in Data Analysis; the tests are built by ./test.sh) and runs the main job on the demo
# data.  With a display (DISPLAY or WAYLAND_DISPLAY) the job opens the window on the demo set;
# without one it runs the headless job.  The exit code is non-zero when any step failed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
TARGETS="sorvane sorvane-cli sorvane-standin-da" scripts/build.sh
exec scripts/main-job.sh
