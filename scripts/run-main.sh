#!/bin/sh
# Builds the tools and runs them on a fresh sample workspace: writes it, expands
# the font's blocks, draws the preview of the first string, and, on a desktop,
# opens the script editor on it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

BIN="$(pwd)/build/default/bin"
WS="${1:-demo-workspace}"
"$BIN/varnel2" demo "$WS"
"$BIN/varnel2" decompress "$WS/demo.smc" --out "$WS" | tail -n 1
"$BIN/varnel2" render "$WS/demo.smc" "$WS/demo-data.txt" 0 0 \
  --script "$WS/Dumps/00030000.txt" --scale 2 -o "$WS/preview.png"
echo "Sample workspace in $WS: demo.smc, demo-data.txt, demo.tbl, Dumps/, 00130000/, preview.png"

if [ -n "${DISPLAY:-}" ]; then
  cd "$WS" && exec "$BIN/Varnel2Text" demo.smc demo-data.txt
fi
