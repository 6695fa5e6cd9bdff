#!/usr/bin/env bash
# Runs two builds of schemastruct over every .json file below the given folders (by default
# ../shared/corpus) and compares, file by file, standard output, standard error and the exit
# status, byte for byte. A build for another machine runs through --emulator (wine, qemu-aarch64).
# The program name in a usage line is the one text set aside: under wine it is the full Windows
# path of the .exe, so "Usage of NAME:" lines are compared as "Usage of PROGRAM:".
# Usage: compare_builds.sh [--emulator 'COMMAND WORDS'] REFERENCE CANDIDATE [DIR...]
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
emulator=""
if [ "${1:-}" = --emulator ]; then
  emulator=$2
  shift 2
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [--emulator 'COMMAND WORDS'] REFERENCE CANDIDATE [DIR...]" >&2
  exit 2
fi
reference=$(realpath "$1")
candidate=$(realpath "$2")
shift 2
[ $# -gt 0 ] || set -- "$repo/../shared/corpus"

work=$(mktemp -d /tmp/schemastruct-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One batch of files, run by both builds inside DIR; each result is kept under the file's path
# with every "/" turned into "%".
run_batch() {
  local dir=$1 out=$2 reference=$3 candidate=$4 emulator=$5
  shift 5
  cd "$dir"
  local file name status
  for file in "$@"; do
    name=${file//\//%}
    status=0
    "$reference" -i "$file" >"$out/ref/$name.out" 2>"$out/ref/$name.err" || status=$?
    echo "$status" >"$out/ref/$name.status"
    status=0
    # shellcheck disable=SC2086 # the emulator's words are meant to split
    $emulator "$candidate" -i "$file" >"$out/new/$name.out" 2>"$out/new/$name.err" || status=$?
    echo "$status" >"$out/new/$name.status"
    # Only a usage listing, which comes with status 2, names the program.
    if [ "$status" = 2 ]; then
      sed -i 's/^Usage of .*:$/Usage of PROGRAM:/' "$out/ref/$name.err" "$out/new/$name.err"
    fi
  done
}
export -f run_batch

failed=0
for dir in "$@"; do
  if [ ! -d "$dir" ]; then
    echo "== compare: skipped $dir: no such folder"
    continue
  fi
  dir=$(realpath "$dir")
  out="$work/$(basename "$dir")"
  mkdir -p "$out/ref" "$out/new"
  (cd "$dir" && find . -type f -name '*.json' | LC_ALL=C sort) >"$out/list"
  total=$(wc -l <"$out/list")
  if [ "$total" -eq 0 ]; then
    echo "== compare: skipped $dir: no .json file"
    continue
  fi
  started=$(date +%s)
  tr '\n' '\0' <"$out/list" |
    xargs -0 -P "$(nproc)" -n 64 bash -c 'run_batch "$@"' _ "$dir" "$out" "$reference" \
      "$candidate" "$emulator"
  ran=$(date +%s)
  # The names of the results that differ, each file once: "NAME.out", ".err" or ".status".
  mapfile -t differ < <(diff -rq "$out/ref" "$out/new" | sed -n 's|^Files .*/ref/\(.*\)\.[a-z]* and .*|\1|p' |
    LC_ALL=C sort -u | sed 's|%|/|g')
  # A case that differs is run again, up to twice, for wine's own failures, about one run in
  # 3,000 on two cores: it loses its server ("wine client error:0: recvmsg: Connection reset by
  # peer", status 1), fails to start a program (status 1 and not a word), or dies at exit in the
  # loader's teardown ("Inconsistency detected by ld.so", status 127) after the program has done
  # its work. Each rerun is listed with what the first run gave.
  rerun=()
  still=()
  for file in "${differ[@]}"; do
    name=${file//\//%}
    first="status $(cat "$out/new/$name.status"), stderr: $(head -c 200 "$out/new/$name.err")"
    for _ in 1 2; do
      (run_batch "$dir" "$out" "$reference" "$candidate" "$emulator" "$file")
      if cmp -s "$out/ref/$name.out" "$out/new/$name.out" &&
        cmp -s "$out/ref/$name.err" "$out/new/$name.err" &&
        cmp -s "$out/ref/$name.status" "$out/new/$name.status"; then
        rerun+=("$file (first run: $first)")
        continue 2
      fi
    done
    still+=("$file")
  done
  differ=("${still[@]}")
  same=$((total - ${#differ[@]}))
  echo "== compare: $dir: $same of $total identical (stdout, stderr, status), ${#rerun[@]} of" \
    "them on a rerun; $((ran - started)) s to run, $(($(date +%s) - ran)) s to compare"
  for line in "${rerun[@]}"; do
    echo "   rerun: $line"
  done
  for file in "${differ[@]:0:20}"; do
    name=${file//\//%}
    echo "   differs: $file (status $(cat "$out/ref/$name.status") and $(cat "$out/new/$name.status"))"
    diff <(head -c 2000 "$out/ref/$name.err") <(head -c 2000 "$out/new/$name.err") | head -5 || true
  done
  [ ${#differ[@]} -eq 0 ] || failed=1
done
exit "$failed"
