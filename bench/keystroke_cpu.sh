#!/bin/bash
# CPU per keystroke typed into a script of about 1 MB, measured from outside:
# Varnel2Text opened on a block whose script holds 28,000 sections, against a
# plain QPlainTextEdit holding the same file (bench/minimal_qt FILE). Keys are
# typed with xdotool into the real windows under Xvfb and openbox; the CPU is
# the program's user + system time from /proc/PID/stat before and after KEYS
# keystrokes (a letter and BackSpace in turn, so the text ends as it began),
# with the caret at the end of the first section's text line and of the last
# one's, and of KEYS / 3 Page Downs from the top (each a whole view and, in
# Varnel2Text, another string shown). The X server's CPU over the same keys is
# shown beside each side's: repaints can cost the program or the server.
# ROUNDS rounds (default 3) of both programs in turn; prints each round and,
# per row, the ratio of the summed CPU.
# Run after a default build: bench/keystroke_cpu.sh [WORK] [KEYS] [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BIN="$ROOT/build/default/bin"
BENCH="$ROOT/build/default/bench"
WORK="${1:-/tmp/varnel-keystroke-bench}"
KEYS="${2:-600}"
ROUNDS="${3:-3}"
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "keystroke from outside skipped: $tool is missing"
    exit 0
  fi
done
if [ ! -x "$BENCH/minimal_qt" ] || [ ! -x "$BIN/Varnel2Text" ] || [ ! -x "$BENCH/make_insert_workspace" ]; then
  echo "keystroke from outside skipped: build Varnel2Text, minimal_qt and make_insert_workspace first"
  exit 0
fi
rm -rf "$WORK"
mkdir -p "$WORK"
"$BENCH/make_insert_workspace" "$WORK" 28000
printf '.BLOCK $CA0000 $CC0000 0 28000\r\n' >"$WORK/first.txt"
SCRIPT="$WORK/Dumps/000A0000.txt"
# Settings of this run only: no session or recent files of the user's.
export XDG_CONFIG_HOME="$WORK/config"
# The first display number from 75 up that no X server holds.
n=75
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1
openbox >/dev/null 2>&1 &
WM=$!
trap 'kill $WM $XVFB 2>/dev/null || true' EXIT
sleep 1

ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# Waits until the program has used no CPU for a second (at most 60 s).
settle() {
  local last now i
  last=$(ticks "$1")
  for i in $(seq 120); do
    sleep 0.5
    now=$(ticks "$1")
    if [ "$now" = "$last" ]; then
      sleep 0.5
      [ "$(ticks "$1")" = "$now" ] && return 0
    fi
    last=$now
  done
}
# measure PID WINDOW-NAME PLACE-KEYS...: the CPU ticks of KEY_COUNT presses
# of the keys in KEY_PAIR (in turn), then the X server's over the same time.
measure() {
  local pid=$1 name=$2
  shift 2
  local win
  win=$(xdotool search --sync --name "$name" | head -1)
  settle "$pid"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  xdotool mousemove --window "$win" 100 60 click 1
  xdotool key --delay 30 "$@"
  settle "$pid"
  local keys=() i
  for i in $(seq $((KEY_COUNT / 2))); do keys+=($KEY_PAIR); done
  local before after server
  before=$(ticks "$pid")
  server=$(ticks "$XVFB")
  xdotool key --delay 8 "${keys[@]}"
  settle "$pid"
  after=$(ticks "$pid")
  # The settle's quiet second is in both sides alike; ticks are 1/100 s.
  echo "$((after - before)) $(($(ticks "$XVFB") - server))"
}

ours_side() {  # CPU ticks of KEYS keys in Varnel2Text
  local pid ticks
  (cd "$WORK" && exec "$BIN/Varnel2Text" demo.smc first.txt) >/dev/null 2>&1 &
  pid=$!
  ticks=$(measure "$pid" '^Text Editor$' "$@")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$ticks"
}
plain_side() {  # CPU ticks of KEYS keys in the plain editor
  local pid ticks
  "$BENCH/minimal_qt" "$SCRIPT" >/dev/null 2>&1 &
  pid=$!
  ticks=$(measure "$pid" '^Plain editor$' "$@")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$ticks"
}
run() {  # run LABEL PLACE-KEYS...   (KEY_PAIR and KEY_COUNT set)
  # ROUNDS rounds, the two programs in turn and the first of them alternating,
  # so that a change of the machine's load falls on both; the ratio is of the
  # summed ticks (a tick is 1/100 s).
  local label=$1
  shift
  local ours plain total_ours=0 total_plain=0 server_ours=0 server_plain=0 r
  for r in $(seq "$ROUNDS"); do
    if [ $((r % 2)) = 1 ]; then
      ours=$(ours_side "$@")
      plain=$(plain_side "$@")
    else
      plain=$(plain_side "$@")
      ours=$(ours_side "$@")
    fi
    total_ours=$((total_ours + ${ours% *}))
    total_plain=$((total_plain + ${plain% *}))
    server_ours=$((server_ours + ${ours#* }))
    server_plain=$((server_plain + ${plain#* }))
    awk -v l="$label" -v r="$r" -v o="${ours% *}" -v p="${plain% *}" -v k="$KEY_COUNT" 'BEGIN {
      printf "  round %d, %s: Varnel2Text %.3f ms CPU/key, plain %.3f ms/key: %.2fx\n",
        r, l, o * 10 / k, p * 10 / k, (p > 0 ? o / p : 0) }'
  done
  awk -v l="$label" -v o="$total_ours" -v p="$total_plain" -v so="$server_ours" \
    -v sp="$server_plain" -v k="$((KEY_COUNT * ROUNDS))" 'BEGIN {
    printf "keystroke %s: Varnel2Text %.3f ms CPU/key, plain QPlainTextEdit %.3f ms/key: %.2fx", \
      l, o * 10 / k, p * 10 / k, (p > 0 ? o / p : 0)
    printf " (X server beside them: %.3f and %.3f ms/key)\n", so * 10 / k, sp * 10 / k }'
}

echo "script: $(wc -c <"$SCRIPT") bytes; $KEYS keys per side and round, $ROUNDS rounds; load: $(uptime)"
KEY_PAIR="a BackSpace"
KEY_COUNT=$KEYS
run "first section" ctrl+Home Down Down Down Down End
run "last section" ctrl+End Up Up Up End
KEY_PAIR="Next Next"
KEY_COUNT=$((KEYS / 3 / 2 * 2))
run "Page Down" ctrl+Home
echo "load at the end: $(uptime)"
