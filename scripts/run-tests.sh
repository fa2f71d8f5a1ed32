#!/bin/sh
# The whole suite, in the normal build and in the ASan + UBSan build.
# Ends non-zero when anything fails to build or any test fails.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
status=0
for preset in default asan; do
  echo "==> $preset: configure"
  cmake --preset "$preset" >/dev/null
  echo "==> $preset: build"
  cmake --build --preset "$preset" -j "$JOBS"
  echo "==> $preset: test"
  if ! ctest --preset "$preset" -j "$JOBS"; then
    status=1
  fi
done
exit $status
