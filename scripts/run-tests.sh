#!/bin/sh
# The whole suite, in the normal build and in the ASan + UBSan build.
# Ends non-zero when anything fails to build or any test fails.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
status=0
echo "==> format"
if ! ./scripts/check-format.sh; then
  echo "Formatting differs from .clang-format (see above)."
  status=1
fi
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
# Link-time optimised build: GCC reports a name defined differently by two
# libraries (a one-definition violation) at link time, and -Werror fails it.
echo "==> lto: configure and build"
cmake --preset lto >/dev/null
if ! cmake --build --preset lto -j "$JOBS"; then
  status=1
fi
exit $status
