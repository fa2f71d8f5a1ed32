#!/bin/sh
# Builds the tools, writes the demo workspace and opens it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

BIN=build/default/bin
WS="${1:-demo-workspace}"
"$BIN/varnel2" demo "$WS"
echo "Demo workspace written to $WS"
"$BIN/varnel2" decode "$WS/demo.smc" 130000 -o "$WS/glyph0.bin"
