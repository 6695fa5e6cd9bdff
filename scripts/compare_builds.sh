#!/usr/bin/env bash
# Runs two builds of schemastruct on every *.json schema of the shared corpus and checks that they
# agree byte for byte: standard output, standard error and exit status. Meant for a cross build
# against the native one, the cross-built tool running under an emulator.
#   scripts/compare_builds.sh BIN_A BIN_B [--emulator-a CMD] [--emulator-b CMD] [--corpus DIR]
#                             [--jobs N]
# CMD is split at spaces, e.g. --emulator-b "qemu-aarch64 -L /usr/aarch64-linux-gnu". The corpus
# is ../shared/corpus beside the repository; without it the script says so and exits 0. Exits 1
# when any schema gives different results, 2 on a usage error.
set -euo pipefail

usage() {
  echo "usage: $0 BIN_A BIN_B [--emulator-a CMD] [--emulator-b CMD] [--corpus DIR] [--jobs N]" >&2
  exit 2
}
repo=$(cd "$(dirname "$0")/.." && pwd)
corpus=$repo/../shared/corpus
jobs=$(nproc)
emulator_a="" emulator_b=""
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    --emulator-a) [ $# -ge 2 ] || usage; emulator_a=$2; shift 2 ;;
    --emulator-b) [ $# -ge 2 ] || usage; emulator_b=$2; shift 2 ;;
    --corpus) [ $# -ge 2 ] || usage; corpus=$2; shift 2 ;;
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -*) usage ;;
    *) binaries+=("$1"); shift ;;
  esac
done
[ ${#binaries[@]} = 2 ] || usage
for binary in "${binaries[@]}"; do
  [ -f "$binary" ] || { echo "compare_builds: no such file: $binary" >&2; exit 2; }
done
if [ ! -d "$corpus" ]; then
  echo "compare_builds: skipped: no corpus at $corpus"
  exit 0
fi

work=$(mktemp -d /tmp/schemastruct-compare-builds-XXXXXX)
trap 'rm -rf "$work"' EXIT
export BIN_A BIN_B EMULATOR_A EMULATOR_B WORK
BIN_A=$(realpath "${binaries[0]}") BIN_B=$(realpath "${binaries[1]}")
EMULATOR_A=$emulator_a EMULATOR_B=$emulator_b WORK=$work

# One worker takes a batch of schemas and prints, for each, "same" or what differs and where.
# Both runs happen in a scratch folder of the worker's own with standard input from /dev/null.
worker='
set -u
read -ra emulator_a <<<"$EMULATOR_A"
read -ra emulator_b <<<"$EMULATOR_B"
dir=$(mktemp -d "$WORK/run-XXXXXX")
cd "$dir"
for schema in "$@"; do
  status_a=0 status_b=0
  "${emulator_a[@]}" "$BIN_A" -i "$schema" </dev/null >a.out 2>a.err || status_a=$?
  "${emulator_b[@]}" "$BIN_B" -i "$schema" </dev/null >b.out 2>b.err || status_b=$?
  found=""
  cmp -s a.out b.out || found="$found stdout"
  cmp -s a.err b.err || found="$found stderr"
  [ "$status_a" = "$status_b" ] || found="$found status($status_a/$status_b)"
  if [ -z "$found" ]; then
    echo same
  else
    echo "differs:$found: $schema"
    # The outputs of one difference are kept for the report; mkdir lets only one worker in.
    if mkdir "$WORK/kept" 2>/dev/null; then
      cp a.out a.err b.out b.err "$WORK/kept/" && echo "$schema" >"$WORK/kept/schema"
    fi
  fi
done
rm -rf "$dir"
'

find "$corpus" -type f -name '*.json' -print0 | LC_ALL=C sort -z >"$work/schemas"
total=$(tr -cd '\0' <"$work/schemas" | wc -c)
if [ "$total" = 0 ]; then
  echo "compare_builds: no *.json file below $corpus" >&2
  exit 1
fi
# Batches of 25 keep the cost of starting a worker small against the runs it makes.
xargs -0 -n 25 -P "$jobs" bash -c "$worker" _ <"$work/schemas" >"$work/results"

same=$(grep -c '^same$' "$work/results" || true)
checked=$(wc -l <"$work/results")
echo "compare_builds: $same of $total schemas identical (stdout, stderr, exit status)"
echo "  A: ${EMULATOR_A:+$EMULATOR_A }$BIN_A"
echo "  B: ${EMULATOR_B:+$EMULATOR_B }$BIN_B"
if [ "$same" != "$total" ]; then
  [ "$checked" = "$total" ] || echo "  only $checked of $total schemas were run"
  grep -v '^same$' "$work/results" | LC_ALL=C sort | head -n 30 | sed 's/^/  /'
  if [ -e "$work/kept/schema" ]; then
    kept=$work/kept
    echo "  standard error and output of A (<) and B (>) for $(cat "$kept/schema"):"
    diff <(cat "$kept/a.err" "$kept/a.out") <(cat "$kept/b.err" "$kept/b.out") | head -n 40 |
      sed 's/^/    /' || true
  fi
  exit 1
fi
