#!/usr/bin/env bash
# The main job on the demo data: generates the demo set into ./demo when it is missing, then
# shows the data set and its result table, exports it to text and Excel, and prints where
# everything is.  Exits non-zero when any step fails (every step is still tried).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/app/sorvane-cli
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

# Every step runs even when an earlier one failed; the job then ends with exit status 1.
failed=0

# Runs one step of the job.
step() {
    local name=$1 file=$2 status=0
    shift 2
    "$BIN" "$@" >"$file" 2>"$file.err" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "  $name: $file"
    else
        echo "  $name: FAILED (exit $status): $(head -n 1 "$file.err")"
        failed=1
    fi
}

# Runs one export; prints the file it wrote.
export_step() {
    local name=$1 log=$2 path status=0
    shift 2
    path=$("$BIN" export "$@" 2>"$log") || status=$?
    if [ "$status" -eq 0 ]; then
        echo "  $name: $path"
    else
        echo "  $name: FAILED (exit $status): $(tail -n 1 "$log")"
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
if [ "$failed" -ne 0 ]; then
    echo "The main job FAILED: a step above did not complete." >&2
    exit 1
fi
