#!/usr/bin/env bash
# The main job on the bundled demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/app/sorvane-cli
mkdir -p out
"$BIN" --help
