#!/bin/sh
# Installs what the build, the tests and the demo need from Debian's packages.
# Runs as root directly, or through sudo for a normal user; installs nothing
# that is already there.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev libfuzzer-14-dev clang-format
  xvfb xauth fonts-liberation fonts-ipafont-gothic unifont
  libpng-dev zlib1g-dev libdivsufsort-dev dpkg-dev file lintian hyperfine
  gettext libgettextpo-dev translate-toolkit libfontconfig-dev"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
