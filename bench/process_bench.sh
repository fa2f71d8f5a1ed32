#!/bin/sh
# Whole processes, timed with hyperfine in one run, each row beside its peer
# (the Relative column of each table is the ratio):
#   1. `varnel2 encode` (to standard output, -o a new file, -o over an older
#      file) against the classic LZSS coder as a program of its own, on 56 KB of
#      random bytes, 64 KB of text and 64 KB of random 0x00/0x01 bytes;
#   2. `varnel2 insert` of a block of 4,096, 16,384 and 65,535 strings against
#      `varnel2 check` on the same workspace;
#   3. `varnel2 make-ips` of 4 MiB with 10,000 runs against Flips, built from
#      ../shared/peers/ (skipped with a message when the archive is missing);
#   4. `render --all` of COUNT strings (default 1,000) into WORK against the same
#      on tmpfs (/dev/shm), and against COUNT single `render` calls;
#   5. `varnel2 --help` start-up against /bin/true and a plain C++ program, and
#      Varnel2Text's first window against a minimal Qt program's (bench/first_map);
#   6. growth: insert, check, render --all and encode at 1x and 16x input,
#      each with its exponent (time grows as size^exponent; linear is 1);
#   7. BPS patches against Flips: sizes, creation and application;
#   8. CPU per keystroke typed into a 1 MB script with xdotool, Varnel2Text
#      against a plain QPlainTextEdit (bench/keystroke_cpu.sh; skipped with a
#      message when Xvfb, openbox or xdotool is missing).
# Run after a default build: bench/process_bench.sh [WORK] [COUNT]
# WORK defaults to a folder under /tmp (a disk here; give a folder on a disk
# where /tmp is tmpfs). The machine's load at the start and the end is printed:
# on a shared machine, compare rows of one run only.
set -eu
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BIN="$ROOT/build/default/bin"
BENCH="$ROOT/build/default/bench"
WORK="${1:-/tmp/varnel-process-bench}"
COUNT="${2:-1000}"
SHM="/dev/shm/varnel-process-bench.$$"
rm -rf "$WORK"
mkdir -p "$WORK" "$SHM"
trap 'rm -rf "$SHM"' EXIT
echo "load at the start: $(uptime)"

# --- 1. encode -----------------------------------------------------------------
"$BENCH/lzss_bench" --write-inputs "$WORK"
for input in random56k.bin text64k.txt binary64k.bin; do
  hyperfine -N --warmup 10 --output "$WORK/stdout.bin" --export-markdown "$WORK/1-encode-$input.md" \
    -n "varnel2 encode $input (stdout to a file)" --prepare "true" "$BIN/varnel2 encode $WORK/$input" \
    -n "varnel2 encode $input -o NEW" --prepare "rm -f $WORK/new.blk" \
    "$BIN/varnel2 encode $WORK/$input -o $WORK/new.blk" \
    -n "varnel2 encode $input -o OLD (replaced)" --prepare "true" \
    "$BIN/varnel2 encode $WORK/$input -o $WORK/ours.blk" \
    -n "classic_lzss $input FILE" --prepare "true" "$BENCH/classic_lzss $WORK/$input $WORK/classic.lzss"
done

# --- 2. insert against check ---------------------------------------------------
for n in 4096 16384 65535; do
  "$BENCH/make_insert_workspace" "$WORK/ins$n" "$n"
  W="$WORK/ins$n"
  # check exits 1 here: a string of the sample's blocks does not fit its box.
  hyperfine -N -i --warmup 1 --runs 5 --export-markdown "$WORK/2-insert-$n.md" \
    -n "insert, $n strings" \
    "$BIN/varnel2 insert $W/demo.smc $W/demo-data.txt $W/demo.tbl 3 $W/Dumps/000A0000.txt -o $W/out.smc" \
    -n "check, same script" "$BIN/varnel2 check $W/demo.smc $W/demo-data.txt --json"
done

# --- 3. make-ips against Flips ---------------------------------------------------
PEERS="$ROOT/../shared/peers/flips-ff216a7.tar.gz"
[ -f "$PEERS" ] || PEERS="/work/shared/peers/flips-ff216a7.tar.gz"
perl -e '
  srand(25);
  my $d = join "", map { chr(int(rand(256))) } 1 .. 4 * 1024 * 1024;
  open(my $o, ">:raw", $ARGV[0]) or die; print $o $d; close $o;
  for my $run (0 .. 9999) {
    my $at = $run * 419 + int(rand(300));
    for my $k (0 .. int(rand(8))) { substr($d, $at + $k, 1) = chr(ord(substr($d, $at + $k, 1)) ^ 0x5A); }
  }
  open(my $m, ">:raw", $ARGV[1]) or die; print $m $d; close $m;' "$WORK/orig.bin" "$WORK/mod.bin"
if [ -f "$PEERS" ]; then
  mkdir -p "$WORK/flips-src"
  tar xzf "$PEERS" -C "$WORK/flips-src"
  (cd "$WORK/flips-src/flips" &&
    g++ -O2 -w -std=c++98 -fno-rtti -fno-exceptions -DNDEBUG -DFLIPS_CLI -Ilibdivsufsort-2.0.1/include \
      -DHAVE_CONFIG_H crc32.cpp flips-cli.cpp flips.cpp libbps-suf.cpp libbps.cpp libips.cpp libups.cpp \
      libdivsufsort-2.0.1/lib/*.c -o "$WORK/flips-cli")
  hyperfine -N --warmup 3 --export-markdown "$WORK/3-make-ips.md" \
    -n "varnel2 make-ips (4 MiB, 10,000 runs)" \
    "$BIN/varnel2 make-ips $WORK/orig.bin $WORK/mod.bin -o $WORK/ours.ips" \
    -n "flips --create --ips" "$WORK/flips-cli --create --ips $WORK/orig.bin $WORK/mod.bin $WORK/flips.ips"
  if cmp -s "$WORK/ours.ips" "$WORK/flips.ips"; then
    echo "make-ips and Flips wrote identical patches ($(wc -c <"$WORK/ours.ips") bytes)"
  else
    echo "patches differ: ours $(wc -c <"$WORK/ours.ips") bytes, Flips $(wc -c <"$WORK/flips.ips") bytes"
  fi
else
  echo "make-ips against Flips skipped: $PEERS is missing"
fi

# --- 4. render --all: disk, tmpfs, single calls ----------------------------------------
"$BENCH/make_render_workspace" "$WORK/ws" "$COUNT"
WS="$WORK/ws"
RENDER="$BIN/varnel2 render $WS/demo.smc $WS/demo-data.txt 3 --script $WS/Dumps/00080000.txt"
LAST=$((COUNT - 1))
cat >"$WORK/single.sh" <<SCRIPT
#!/bin/sh
set -e
mkdir -p "$WORK/single"
for i in \$(seq 0 $LAST); do
  $RENDER \$i -o "$WORK/single/\$(printf %05d \$i).png" >/dev/null
done
SCRIPT
chmod +x "$WORK/single.sh"
hyperfine --runs 2 --export-markdown "$WORK/4-render.md" \
  -n "render --all ($COUNT strings) on disk" --prepare "rm -rf $WORK/all" "$RENDER --all -o $WORK/all" \
  -n "render --all ($COUNT strings) on tmpfs" --prepare "rm -rf $SHM/all" "$RENDER --all -o $SHM/all" \
  -n "$COUNT single renders" --prepare "rm -rf $WORK/single" "$WORK/single.sh"
diff -r "$WORK/all" "$WORK/single" && echo "render --all and single renders wrote identical files"

# --- 5. start-up --------------------------------------------------------------
hyperfine -N --warmup 50 --export-markdown "$WORK/5-start-up.md" \
  -n "varnel2 --help" "$BIN/varnel2 --help" \
  -n "plain C++ program" "$BENCH/plain_cpp" \
  -n "/bin/true" "/bin/true"
# Varnel2Text's first window mapped against a minimal Qt program's, under
# Xvfb when no display is given. The ROM open of a 65,535-string skeleton is
# timed in process (build/default/bench/editor_window_bench), the keystroke
# from outside in section 8.
if [ -x "$BENCH/first_map" ] && [ -x "$BENCH/minimal_qt" ] && [ -x "$BIN/Varnel2Text" ]; then
  XVFB=""
  if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    Xvfb :73 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    XVFB=$!
    export DISPLAY=:73
    sleep 2
  fi
  if [ -n "${DISPLAY:-}" ]; then
    (cd "$WS" && hyperfine -N -i --warmup 3 --runs 20 --export-markdown "$WORK/5-first-window.md" \
      -n "Varnel2Text ROM DATA, first window mapped" \
      "$BENCH/first_map $BIN/Varnel2Text demo.smc demo-data.txt" \
      -n "minimal Qt program, first window mapped" "$BENCH/first_map $BENCH/minimal_qt")
  else
    echo "first window skipped: no display and no Xvfb"
  fi
  [ -z "$XVFB" ] || kill "$XVFB"
else
  echo "first window skipped: first_map (xcb headers) or the Qt programs were not built"
fi

# --- 6. growth -------------------------------------------------------------------
# Mean seconds of one command (hyperfine's CSV: command,mean,...).
mean() {
  hyperfine -N -i --warmup 1 --runs "$1" --export-csv "$WORK/g.csv" "$2" >/dev/null 2>&1
  awk -F, 'NR == 2 { print $2 }' "$WORK/g.csv"
}
exponent() {  # name t1 t16
  awk -v n="$1" -v a="$2" -v b="$3" \
    'BEGIN { printf "| %s | %.4f s | %.4f s | %.2f |\n", n, a, b, log(b / a) / log(16) }'
}
"$BENCH/make_insert_workspace" "$WORK/g1" 4000 >/dev/null
"$BENCH/make_insert_workspace" "$WORK/g16" 64000 >/dev/null
"$BENCH/make_render_workspace" "$WORK/r1" 300 >/dev/null
"$BENCH/make_render_workspace" "$WORK/r16" 4800 >/dev/null
head -c 4096 "$WORK/text64k.txt" >"$WORK/t1.txt"
head -c 65535 "$WORK/text64k.txt" >"$WORK/t16.txt"
head -c 4096 "$WORK/binary64k.bin" >"$WORK/b1.bin"
head -c 65535 "$WORK/binary64k.bin" >"$WORK/b16.bin"
ins() { echo "$BIN/varnel2 insert $1/demo.smc $1/demo-data.txt $1/demo.tbl 3 $1/Dumps/000A0000.txt --dry-run"; }
chk() { echo "$BIN/varnel2 check $1/demo.smc $1/demo-data.txt --json"; }
ren() {
  echo "$BIN/varnel2 render $1/demo.smc $1/demo-data.txt 3 --all --script $1/Dumps/00080000.txt -o $SHM/g$2"
}
{
  echo "| growth, 1x to 16x | 1x | 16x | exponent |"
  echo "|---|---|---|---|"
  exponent "insert 4,000 / 64,000 strings" "$(mean 5 "$(ins "$WORK/g1")")" "$(mean 3 "$(ins "$WORK/g16")")"
  exponent "check 4,000 / 64,000 strings" "$(mean 5 "$(chk "$WORK/g1")")" "$(mean 3 "$(chk "$WORK/g16")")"
  exponent "render --all 300 / 4,800 strings" "$(mean 3 "$(ren "$WORK/r1" 1)")" "$(mean 2 "$(ren "$WORK/r16" 16)")"
  exponent "encode text 4 KB / 64 KB" "$(mean 20 "$BIN/varnel2 encode $WORK/t1.txt")" \
    "$(mean 20 "$BIN/varnel2 encode $WORK/t16.txt")"
  exponent "encode 0x00/0x01 4 KB / 64 KB" "$(mean 20 "$BIN/varnel2 encode $WORK/b1.bin")" \
    "$(mean 20 "$BIN/varnel2 encode $WORK/b16.bin")"
} >"$WORK/6-growth.md"

# --- 7. BPS ---------------------------------------------------------------------
# BPS patches against Flips (built from ../shared/peers when its archive is
# there): patch sizes for three pairs of 4 MiB ROMs (make_patch_pairs), and
# creation and application as whole processes. Writes go to WORK.
bps_rows() {
  archive=""
  for peers in ../shared/peers ../../shared/peers; do
    [ -f "$peers/flips-ff216a7.tar.gz" ] && archive="$peers/flips-ff216a7.tar.gz" && break
  done
  if [ -z "$archive" ]; then
    echo "BPS rows skipped: flips-ff216a7.tar.gz is not in ../shared/peers"
    return
  fi
  tar xzf "$archive" -C "$WORK"
  (cd "$WORK/flips" && g++ -O2 -w -std=c++98 -fno-rtti -fno-exceptions -DNDEBUG -DFLIPS_CLI \
    -Ilibdivsufsort-2.0.1/include -DHAVE_CONFIG_H crc32.cpp flips-cli.cpp flips.cpp libbps-suf.cpp \
    libbps.cpp libips.cpp libups.cpp libdivsufsort-2.0.1/lib/*.c -o flips)
  FLIPS="$WORK/flips/flips"
  P="$WORK/pairs"
  "$BENCH/make_patch_pairs" "$P"
  echo "| pair | varnel2 make-bps | varnel2 make-bps --linear | flips --bps-delta | flips --bps-linear |" > "$WORK/bps-sizes.md"
  echo "|---|---|---|---|---|" >> "$WORK/bps-sizes.md"
  for pair in runs translation font; do
    "$BIN/varnel2" make-bps "$P/original.smc" "$P/$pair.smc" -o "$P/ours-$pair.bps" >/dev/null
    "$BIN/varnel2" make-bps "$P/original.smc" "$P/$pair.smc" -o "$P/ours-linear-$pair.bps" --linear >/dev/null
    "$FLIPS" --create --bps-delta "$P/original.smc" "$P/$pair.smc" "$P/flips-$pair.bps" >/dev/null
    "$FLIPS" --create --bps-linear "$P/original.smc" "$P/$pair.smc" "$P/flips-linear-$pair.bps" >/dev/null
    echo "| $pair | $(wc -c < "$P/ours-$pair.bps") | $(wc -c < "$P/ours-linear-$pair.bps") | $(wc -c < "$P/flips-$pair.bps") | $(wc -c < "$P/flips-linear-$pair.bps") |" >> "$WORK/bps-sizes.md"
    # Each applies the other's patch byte for byte.
    "$FLIPS" --apply "$P/ours-$pair.bps" "$P/original.smc" "$P/check.smc" >/dev/null
    cmp "$P/check.smc" "$P/$pair.smc"
    "$BIN/varnel2" patch "$P/original.smc" "$P/flips-$pair.bps" -o "$P/check.smc" >/dev/null
    cmp "$P/check.smc" "$P/$pair.smc"
    # Both write their files the same way here: varnel2 syncs each file it
    # writes, so the outputs go to the RAM disk when there is one.
    OUT="$P"
    [ -d /dev/shm ] && OUT=/dev/shm
    hyperfine -N --warmup 2 --runs 10 --export-markdown "$WORK/bps-make-$pair.md" \
      -n "varnel2 make-bps ($pair)" "$BIN/varnel2 make-bps $P/original.smc $P/$pair.smc -o $OUT/varnel-bench-o.bps" \
      -n "flips --create --bps-delta ($pair)" "$FLIPS --create --bps-delta $P/original.smc $P/$pair.smc $OUT/varnel-bench-f.bps"
    hyperfine -N --warmup 2 --runs 10 --export-markdown "$WORK/bps-apply-$pair.md" \
      -n "varnel2 patch ($pair)" "$BIN/varnel2 patch $P/original.smc $P/ours-$pair.bps -o $OUT/varnel-bench-o.smc" \
      -n "flips --apply ($pair)" "$FLIPS --apply $P/flips-$pair.bps $P/original.smc $OUT/varnel-bench-f.smc"
  done
  rm -f "$OUT"/varnel-bench-*
  cat "$WORK/bps-sizes.md" "$WORK"/bps-make-*.md "$WORK"/bps-apply-*.md
}
bps_rows

for table in "$WORK"/[1-6]-*.md; do
  echo
  cat "$table"
done

# --- 8. keystroke from outside ----------------------------------------------------
echo
"$ROOT/bench/keystroke_cpu.sh" "$WORK/keystroke" 1200

echo
echo "load at the end: $(uptime)"
