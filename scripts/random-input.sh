#!/usr/bin/env bash
# The random-input run on a build of the window with AddressSanitizer and
# UndefinedBehaviorSanitizer: builds the window, the stand-in and the CLI into build-asan and runs
# tests/realinput/random_input.py with the given seeds (default 1 2 3) for SECONDS each (60).
# Any finding of the sanitizers ends the window at once, which fails the run with its seed.
#   scripts/random-input.sh [SECONDS [SEED...]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
seeds=("${@:-1 2 3}")
scripts/install-deps.sh
BUILD_DIR=build-asan BUILD_TYPE=RelWithDebInfo TARGETS="sorvane sorvane-standin-da sorvane-cli" \
    scripts/build.sh -DSORVANE_SANITIZE=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF
args=()
for seed in ${seeds[*]}; do
    args+=(--seed "$seed")
done
export SORVANE_BUILD_DIR="$PWD/build-asan"
# Qt and the desktop libraries keep memory until the process ends: leaks are not findings here.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec /usr/bin/python3 tests/realinput/random_input.py --seconds "$seconds" "${args[@]}"
