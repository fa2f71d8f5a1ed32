#!/bin/sh
# Builds the Debian package and checks it: its control data (dpkg -I), Debian's
# package checks (lintian) and, with --chroot DIR, a fresh Debian 12 in DIR
# (made with debootstrap from the Debian mirror when DIR holds none yet) that
# installs the package with only its declared dependencies and runs the demo,
# a render and the utility offscreen there. Needs root for the chroot.
#   scripts/check-package.sh [--chroot DIR]
set -eu
cd "$(dirname "$0")/.."

CHROOT=""
if [ "${1:-}" = "--chroot" ]; then
  CHROOT="${2:?--chroot needs a folder}"
fi

cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-4}"
OUT="$(pwd)/build/default/package"
rm -rf "$OUT"
cpack -G DEB --config build/default/CPackConfig.cmake -B "$OUT" >/dev/null
DEB="$(ls "$OUT"/*.deb)"
echo "==> $DEB"
dpkg-deb --info "$DEB"
echo "==> lintian"
lintian --info "$DEB" 2>&1 | grep -v "running with root privileges" || true

[ -n "$CHROOT" ] || exit 0

if [ ! -x "$CHROOT/bin/sh" ]; then
  echo "==> debootstrap bookworm into $CHROOT"
  debootstrap --variant=minbase bookworm "$CHROOT" http://deb.debian.org/debian
fi
cp "$DEB" "$CHROOT/tmp/varnel2.deb"
cp /etc/resolv.conf "$CHROOT/etc/resolv.conf"
mount -t proc proc "$CHROOT/proc"
trap 'umount "$CHROOT/proc"' EXIT
# Only what the package declares: no recommended packages.
chroot "$CHROOT" sh -c 'apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/varnel2.deb'
chroot "$CHROOT" sh -eu -c '
  cd /tmp && rm -rf ws
  varnel2 demo ws
  varnel2 render ws/demo.smc ws/demo-data.txt 0 --all --script ws/Dumps/00030000.txt \
    -o ws/previews --sheet ws/sheet.png | tail -n 1
  varnel2 decompress ws/demo.smc --out ws | tail -n 1
  for program in Varnel2Comp Varnel2Text; do
    command -v $program >/dev/null || continue
    status=0
    QT_QPA_PLATFORM=offscreen timeout 3 $program || status=$?
    if [ $status -ne 124 ]; then echo "$program did not start (status $status)"; exit 1; fi
    echo "$program started and kept running"
  done
  ls /usr/share/applications/varnel2-*.desktop /usr/share/man/man1/varnel2.1.gz'
echo "==> the package installs and runs on a fresh Debian 12"
