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
