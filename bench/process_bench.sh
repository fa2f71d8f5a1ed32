#!/bin/sh
# Whole processes, timed with hyperfine in one run:
#   1. `varnel2 encode` against the classic LZSS coder as a program of its own,
#      on 56 KB of random bytes and 64 KB of text (the inputs of lzss_bench);
#   2. `varnel2 --help` start-up against /bin/true and a plain C++ program;
#   3. `render --all` of COUNT strings (default 5,000) against COUNT single
#      `render` calls, into WORK.
# Run after a default build: bench/process_bench.sh [WORK] [COUNT]
# WORK defaults to a folder under /tmp; on a RAM disk (/dev/shm) the file
# system's sync cost drops out and the processes' own work shows.
set -eu
cd "$(dirname "$0")/.."
BIN="$(pwd)/build/default/bin"
BENCH="$(pwd)/build/default/bench"
WORK="${1:-/tmp/varnel-process-bench}"
COUNT="${2:-5000}"
rm -rf "$WORK"
mkdir -p "$WORK"

"$BENCH/lzss_bench" --write-inputs "$WORK"
# Standard output goes to a file (hyperfine --output), so `varnel2 encode FILE`
# writes its block there as the classic program writes its own file; with -o it
# writes through a temporary file, fsync and rename, as every command does.
for input in random56k.bin text64k.txt; do
  hyperfine -N --warmup 20 --output "$WORK/stdout.bin" --export-markdown "$WORK/encode-$input.md" \
    -n "varnel2 encode $input (stdout to a file)" "$BIN/varnel2 encode $WORK/$input" \
    -n "varnel2 encode $input -o FILE" "$BIN/varnel2 encode $WORK/$input -o $WORK/ours.blk" \
    -n "classic_lzss $input FILE" "$BENCH/classic_lzss $WORK/$input $WORK/classic.lzss"
done

hyperfine -N --warmup 50 --export-markdown "$WORK/start-up.md" \
  -n "varnel2 --help" "$BIN/varnel2 --help" \
  -n "plain C++ program" "$BENCH/plain_cpp" \
  -n "/bin/true" "/bin/true"

"$BENCH/make_render_workspace" "$WORK/ws" "$COUNT"
WS="$WORK/ws"
LAST=$((COUNT - 1))
cat > "$WORK/single.sh" <<SCRIPT
#!/bin/sh
set -e
mkdir -p "$WORK/single"
for i in \$(seq 0 $LAST); do
  "$BIN/varnel2" render "$WS/demo.smc" "$WS/demo-data.txt" 3 \$i --script "$WS/Dumps/00080000.txt" \
    -o "$WORK/single/\$(printf %05d \$i).png" >/dev/null
done
SCRIPT
chmod +x "$WORK/single.sh"
hyperfine --runs 2 --export-markdown "$WORK/render.md" \
  -n "render --all ($COUNT strings)" \
  "$BIN/varnel2 render $WS/demo.smc $WS/demo-data.txt 3 --all --script $WS/Dumps/00080000.txt -o $WORK/all" \
  -n "$COUNT single renders" "$WORK/single.sh"
# The same pictures both ways.
diff -r "$WORK/all" "$WORK/single" && echo "render --all and single renders wrote identical files"
cat "$WORK"/*.md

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
