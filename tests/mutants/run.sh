#!/usr/bin/env bash
# Makes each fault of tests/mutants/ on purpose in a scratch copy of the tree,
# builds it, runs the tests and prints which of them fail. A fault that no test
# catches (or that does not build) is listed as such and makes the script exit 1.
#
#   tests/mutants/run.sh [--preset NAME]... [--tests REGEX] [--keep] [FAULT...]
#
#   --preset NAME  build and test preset (default: default; asan adds the fuzz
#                  targets); give it twice for both
#   --tests REGEX  run only the tests whose names match (ctest -R)
#   --keep         leave the scratch copy in place (its path is printed)
#   FAULT          a fault's file name without .patch or .env (default: all)
#
# A fault is a NAME.patch (a unified diff against the tree, applied with patch -p1
# and no fuzz, so a stale one is refused; its first line says what it breaks) or a NAME.env (environment settings for the
# test run, one VAR=value a line, for faults in how the tests are run).
# The scratch copy holds the files git knows of or would add, as they are in
# the working tree now; each preset is built and tested once without a fault
# first, and every fault is undone before the next.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
presets=()
filter=""
keep=0
faults=()
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) presets+=("$2"); shift 2 ;;
    --tests) filter="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) faults+=("$1"); shift ;;
  esac
done
[ ${#presets[@]} -gt 0 ] || presets=(default)
if [ ${#faults[@]} -eq 0 ]; then
  for f in "$here"/*.patch "$here"/*.env; do
    [ -e "$f" ] || continue
    name=$(basename "$f"); faults+=("${name%.*}")
  done
fi
for name in "${faults[@]}"; do
  if [ ! -e "$here/$name.patch" ] && [ ! -e "$here/$name.env" ]; then
    echo "run.sh: no fault named $name in $here" >&2; exit 2
  fi
done

# A patch must apply exactly (no fuzz): one that no longer does is stale.
stale=0
for name in "${faults[@]}"; do
  if [ -e "$here/$name.patch" ] &&
     ! patch -p1 -F0 --dry-run -s -d "$root" <"$here/$name.patch" >/dev/null 2>&1; then
    echo "run.sh: $name.patch no longer applies to the tree; make it again" >&2
    stale=1
  fi
done
[ $stale -eq 0 ] || exit 2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnel-mutants.XXXXXX")
cleanup() { if [ $keep -eq 0 ]; then rm -rf "$scratch"; else echo "scratch copy kept: $scratch"; fi; }
trap cleanup EXIT
# Builds and test runs go into a process group of their own, which an
# interrupt ends with the script.
child=""
trap '[ -z "$child" ] || kill -TERM -- "-$child" 2>/dev/null; exit 130' INT TERM
in_group() {  # log command...
  local log=$1 rc=0; shift
  setsid "$@" >"$log" 2>&1 &
  child=$!
  wait "$child" || rc=$?
  child=""
  return $rc
}
echo "scratch copy: $scratch"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf -) | tar -C "$scratch" -xf -
mkdir -p "$scratch/.mutant-logs"

ctest_args=(-j 4 --timeout 600)
[ -z "$filter" ] || ctest_args+=(-R "$filter")

build() {  # preset log
  in_group "$2" sh -c 'cd "$1" && cmake --preset "$2" && cmake --build --preset "$2" -j 4' \
    sh "$scratch" "$1"
}

# The names of the tests that failed in a ctest log, one a line (without the
# "# GetParam() = ..." that ctest adds to a parameterised test's name).
failed_tests() {
  sed -n '/The following tests FAILED:/,$p' "$1" |
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)[[:space:]]*$/\1/p' |
    sed -E 's/[[:space:]]+#.*$//'
}

run_tests() {  # preset log [VAR=value...]
  local preset=$1 log=$2; shift 2
  in_group "$log" env -C "$scratch" "$@" ctest --preset "$preset" "${ctest_args[@]}" || true
}

for preset in "${presets[@]}"; do
  echo "[$preset] building and testing the tree as it is"
  log="$scratch/.mutant-logs/baseline-$preset"
  if ! build "$preset" "$log.build"; then
    echo "run.sh: the tree does not build with preset $preset (see $log.build)" >&2
    keep=1; exit 1
  fi
  run_tests "$preset" "$log.test"
  if [ -n "$(failed_tests "$log.test")" ] || ! grep -q "tests passed" "$log.test"; then
    echo "run.sh: tests fail without any fault (preset $preset):" >&2
    failed_tests "$log.test" >&2
    keep=1; exit 1
  fi
done

report=()
missed=0
for name in "${faults[@]}"; do
  patchfile="$here/$name.patch"
  envfile="$here/$name.env"
  envs=()
  if [ -e "$envfile" ]; then
    while IFS= read -r line; do envs+=("$line"); done < <(grep -v '^[[:space:]]*\(#\|$\)' "$envfile")
  fi
  # An update of the golden pictures rewrites them: keep them to put them back.
  rm -rf "$scratch/.mutant-golden"
  cp -a "$scratch/tests/fixtures/golden" "$scratch/.mutant-golden"
  if [ -e "$patchfile" ]; then
    patch -p1 -F0 -s -d "$scratch" <"$patchfile"
  fi
  for preset in "${presets[@]}"; do
    log="$scratch/.mutant-logs/$name-$preset"
    echo "[$preset] $name"
    if ! build "$preset" "$log.build"; then
      report+=("| $name | $preset | DOES NOT BUILD |")
      missed=1
      continue
    fi
    run_tests "$preset" "$log.test" "${envs[@]}"
    caught=$(failed_tests "$log.test" | awk 'NR > 1 { printf ", " } { printf "%s", $0 }')
    if [ -z "$caught" ]; then
      report+=("| $name | $preset | NOT CAUGHT |")
      missed=1
    else
      report+=("| $name | $preset | $caught |")
    fi
  done
  if [ -e "$patchfile" ]; then
    patch -p1 -F0 -R -s -d "$scratch" <"$patchfile"
  fi
  rm -rf "$scratch/tests/fixtures/golden"
  mv "$scratch/.mutant-golden" "$scratch/tests/fixtures/golden"
done

echo
echo "| fault | preset | tests that fail |"
echo "|---|---|---|"
printf '%s\n' "${report[@]}"
exit $missed
