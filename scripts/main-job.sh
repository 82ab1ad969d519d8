#!/usr/bin/env bash
# The main job on the demo data: generates the demo set into ./demo when it is missing, then
# shows the data set and its result table, exports it to text and Excel, and prints where
# everything is.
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

# Runs one step of the job; a step whose command is not available yet is reported, not fatal.
step() {
    local name=$1 file=$2
    shift 2
    if "$BIN" "$@" >"$file" 2>"$file.err"; then
        echo "  $name: $file"
    else
        echo "  $name: not produced (exit $?): $(head -n 1 "$file.err")"
    fi
}

# Runs one export; prints the file it wrote.
export_step() {
    local name=$1 log=$2 path
    shift 2
    if path=$("$BIN" export "$@" 2>"$log"); then
        echo "  $name: $path"
    else
        echo "  $name: not produced (exit $?): $(tail -n 1 "$log")"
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
