#!/bin/sh
# Kills in-place saves at random moments: `varnel2 patch --in-place` and
# `varnel2 recompress --in-place` on a large ROM, each killed with SIGKILL after
# a random delay up to the time one whole run takes. After every kill
# the ROM must be the old or the new one byte for byte, and nothing may be left
# beside it.
#
#   bench/kill_test.sh [VARNEL2] [KILLS] [SIZE_MIB]
#
# Defaults: build/default/bin/varnel2, 200 kills (half each command), 48 MiB.
# Exit 0 when every kill left a whole ROM and nothing else, 1 otherwise.
set -eu

V="${1:-build/default/bin/varnel2}"
KILLS="${2:-200}"
SIZE="${3:-48}"
V="$(cd "$(dirname "$V")" && pwd)/$(basename "$V")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/varnel-kill.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The sample ROM grown to SIZE MiB, a patch that changes it in a few places,
# and a block list with one edited glyph.
"$V" demo ws >/dev/null
cp ws/demo.smc old.smc
truncate -s "${SIZE}M" old.smc
# IPS by hand (make-ips stops at 16 MiB): 20 bytes at each of four offsets.
octal() { printf '\\%03o' "$1"; }
{
  printf 'PATCH'
  for at in 4096 1048576 8388608 16000000; do
    printf "$(octal $(( (at >> 16) & 255 )))$(octal $(( (at >> 8) & 255 )))$(octal $(( at & 255 )))"
    printf '\000\024changed by the patch'
  done
  printf 'EOF'
} >p.ips
"$V" decompress old.smc --out d >/dev/null 2>&1
# Glyph 0x41 ("A") blanked: it compresses smaller, so it fits its old place.
dd if=/dev/zero of=d/00130000/VQ2_0000.dat bs=32 count=1 seek=65 conv=notrunc 2>/dev/null
LIST="$WORK/d/00130000/compfile.txt"

# The two results, made without interruption.
"$V" patch old.smc p.ips -o patched.smc >/dev/null
"$V" recompress old.smc "$LIST" -o recompressed.smc >/dev/null 2>&1
cmp -s old.smc patched.smc && { echo "the patch changes nothing"; exit 1; }
cmp -s old.smc recompressed.smc && { echo "the recompression changes nothing"; exit 1; }

mkdir run
run_command() {  # $1: patch or recompress
  if [ "$1" = patch ]; then
    exec "$V" patch run/rom.smc p.ips --in-place >/dev/null 2>&1
  else
    exec "$V" recompress run/rom.smc "$LIST" --in-place >/dev/null 2>&1
  fi
}

# How long one whole run takes, in milliseconds (the middle one of three).
duration_ms() {
  for _ in 1 2 3; do
    cp old.smc run/rom.smc
    start=$(date +%s%N)
    (run_command "$1")
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
  done | sort -n | sed -n 2p
}
PATCH_MS=$(duration_ms patch)
RECOMPRESS_MS=$(duration_ms recompress)

old=0; new=0; torn=0; left=0; finished=0
i=0
while [ "$i" -lt "$KILLS" ]; do
  if [ $((i % 2)) -eq 0 ]; then cmd=patch; ms=$PATCH_MS; expect=patched.smc
  else cmd=recompress; ms=$RECOMPRESS_MS; expect=recompressed.smc; fi
  rm -rf run && mkdir run && cp old.smc run/rom.smc
  # Anywhere in a whole run; a run that ended first counts apart.
  delay_us=$(awk -v seed="$(date +%N)" -v ms="$ms" 'BEGIN { srand(seed); printf "%d", rand() * ms * 1000 }')
  run_command "$cmd" &
  pid=$!
  sleep "$(awk -v us="$delay_us" 'BEGIN { printf "%.6f", us / 1000000 }')"
  kill -9 "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  [ "$rc" -eq 137 ] || finished=$((finished + 1))
  if cmp -s run/rom.smc old.smc; then old=$((old + 1))
  elif cmp -s run/rom.smc "$expect"; then new=$((new + 1))
  else torn=$((torn + 1)); echo "kill $i ($cmd after ${delay_us} us): the ROM is neither old nor new"; fi
  if [ "$(ls -A run)" != "rom.smc" ]; then
    left=$((left + 1)); echo "kill $i ($cmd after ${delay_us} us): left beside the ROM: $(ls -A run | tr '\n' ' ')"
  fi
  i=$((i + 1))
done

echo "ROM ${SIZE} MiB; one whole run: patch ${PATCH_MS} ms, recompress ${RECOMPRESS_MS} ms"
echo "kills: $KILLS (patch $(( (KILLS + 1) / 2 )), recompress $(( KILLS / 2 ))); ended before the kill: $finished"
echo "ROM afterwards: old $old, new $new, neither $torn; runs that left files beside it: $left"
[ "$torn" -eq 0 ] && [ "$left" -eq 0 ]
