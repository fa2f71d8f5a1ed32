#!/bin/sh
# Builds the three programs and runs them on a fresh sample workspace: writes it, expands
# the font's blocks, draws the preview of the first string, and, on a desktop,
# opens the script editor on it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default >/dev/null
# The three programs only; run-tests.sh builds the tests, benchmarks and the rest.
cmake --build --preset default -j "${JOBS:-$(nproc)}" --target varnel2 Varnel2Text Varnel2Comp

BIN="$(pwd)/build/default/bin"
WS="${1:-demo-workspace}"
# An existing workspace may hold the user's work: keep it (demo --force rewrites it).
if [ -e "$WS/demo.smc" ]; then echo "Using the workspace in $WS"; else "$BIN/varnel2" demo "$WS"; fi
"$BIN/varnel2" decompress "$WS/demo.smc" --out "$WS" | tail -n 1
"$BIN/varnel2" render "$WS/demo.smc" "$WS/demo-data.txt" 0 0 \
  --script "$WS/Dumps/00030000.txt" --scale 2 -o "$WS/preview.png"
echo "Sample workspace in $WS: demo.smc, demo-data.txt, demo.tbl, Dumps/, 00130000/, preview.png"

if [ -n "${DISPLAY:-}" ]; then
  cd "$WS" && exec "$BIN/Varnel2Text" demo.smc demo-data.txt
fi
