#!/usr/bin/env bash
# The main job on the demo data: generates the demo set into ./demo when it is missing, then
# shows the data set and its result table, exports it to text and Excel, and prints where
# everything is.  With a display (DISPLAY or WAYLAND_DISPLAY, and SORVANE_NO_WINDOW unset) it
# then starts the stand-in Data Analysis when none runs and opens the window on the demo set.
# Exits non-zero when any step failed.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/app/sorvane-cli
GUI=${BUILD_DIR:-build}/app/gui/sorvane
STANDIN=${BUILD_DIR:-build}/tools/sorvane-standin-da
failed=0
DEMO=${DEMO_DIR:-demo}
OUT=${OUT_DIR:-out}
METHOD="$DEMO/VOCPAH.M"
DATA="$DEMO/data"

if [ ! -f "$METHOD/qdb.mth" ] || [ ! -d "$DATA" ]; then
    echo "Generating the demo data set into $DEMO ..."
    "$BIN" demo "$DEMO"
fi
# The demo's review marks and column configuration stand in for the settings folder.
SETTINGS="$DEMO/settings"
case "$SETTINGS" in /*) ;; *) SETTINGS="$PWD/$SETTINGS" ;; esac
export SORVANE_SETTINGS_DIR="$SETTINGS"
mkdir -p "$OUT"

# Runs one step of the job; a failed step is reported and makes the job's exit code non-zero.
step() {
    local name=$1 file=$2 code=0
    shift 2
    "$BIN" "$@" >"$file" 2>"$file.err" || code=$?
    if [ "$code" -eq 0 ]; then
        echo "  $name: $file"
    else
        echo "  $name: FAILED (exit $code): $(head -n 1 "$file.err")"
        failed=1
    fi
}

# Runs one export; prints the file it wrote.
export_step() {
    local name=$1 log=$2 path code=0
    shift 2
    path=$("$BIN" export "$@" 2>"$log") || code=$?
    if [ "$code" -eq 0 ]; then
        echo "  $name: $path"
    else
        echo "  $name: FAILED (exit $code): $(tail -n 1 "$log")"
        failed=1
    fi
}

echo "Main job on $DATA with method $METHOD:"
step "data set" "$OUT/dataset.txt" dataset --data "$DATA" --method "$METHOD"
step "result table" "$OUT/table.tsv" table --data "$DATA" --method "$METHOD" \
    --columns "$SORVANE_SETTINGS_DIR/Default.col"
export_step "text export" "$OUT/export-text.log" --data "$DATA" --method "$METHOD" \
    --format text --out "$OUT/demo_all.txt"
export_step "Excel export" "$OUT/export-excel.log" --data "$DATA" --method "$METHOD" \
    --format excel --out "$OUT/demo_all.xlsx"
echo "Demo data set: $DEMO (method $METHOD, data folders in $DATA, batch $DATA/Samples.svb)"
echo "Settings used: $SORVANE_SETTINGS_DIR (Review.ini, Default.col)"

ABS_DATA=$(realpath "$DATA")
ABS_METHOD=$(realpath "$METHOD")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${SORVANE_NO_WINDOW:-}" ]; then
    echo "No display: the window was not opened.  On a machine with a display run"
    echo "  SORVANE_SETTINGS_DIR=$SORVANE_SETTINGS_DIR $GUI --open $ABS_DATA/Samples.svb --method $ABS_METHOD"
    exit "$failed"
fi
if [ ! -x "$GUI" ]; then
    echo "  window: $GUI was not built"
    exit 1
fi
# The stand-in Data Analysis serves the window's commands on service MSDA; one is enough.  One
# serving another service (a test's) does not count.  (Matched on the program name, the first
# word of a command line, and its first argument, not on any mention of them.)
if ! pgrep -f '^[^ ]*sorvane-standin-da MSDA( |$)' >/dev/null 2>&1; then
    "$STANDIN" MSDA --log "$OUT/standin.log" >"$OUT/standin.out" 2>&1 &
    echo "  stand-in Data Analysis: started (pid $!, log $OUT/standin.log)"
else
    echo "  stand-in Data Analysis: already running"
fi
echo "  window: $GUI --open $ABS_DATA/Samples.svb --method $ABS_METHOD"
code=0
"$GUI" --open "$ABS_DATA/Samples.svb" --method "$ABS_METHOD" || code=$?
if [ "$code" -ne 0 ]; then
    echo "  window: ended with exit code $code"
    failed=1
fi
exit "$failed"
