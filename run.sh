#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Sorvane and runs its main job on the demo data.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec scripts/main-job.sh
