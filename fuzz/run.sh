#!/bin/sh
# Runs every libFuzzer target of a build for SECONDS each and fails on the first crash, leak,
# timeout or memory blow-up, printing the path of the input that caused it.
#   fuzz/run.sh BUILD_DIR SECONDS
set -eu

if [ $# -ne 2 ]; then
  echo "usage: fuzz/run.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
shared="$root/../shared"

# New inputs go to the scratch corpus, the first directory; the others are only read.
extra=""
for dir in "$here/seeds" "$root/examples" "$shared/corpus" "$shared/conformance"; do
  if [ -d "$dir" ]; then extra="$extra $dir"; fi
done

status=0
passed=0
for target in parse_fuzzer pipeline_fuzzer; do
  binary="$build/$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz/run.sh: $binary is missing; build with -DSCHEMASTRUCT_FUZZ=libfuzzer" >&2
    exit 1
  fi
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")
  mkdir "$scratch/corpus" "$scratch/artifacts"
  echo "fuzz/run.sh: $target for ${seconds}s, scratch in $scratch"
  # shellcheck disable=SC2086  # $extra is a list of directories without spaces in their names
  if "$binary" -timeout=5 -rss_limit_mb=2048 -max_len=65536 -max_total_time="$seconds" \
      -print_final_stats=1 -dict="$here/json.dict" -artifact_prefix="$scratch/artifacts/" \
      "$scratch/corpus" $extra >"$scratch/log" 2>&1; then
    tail -n 12 "$scratch/log"
  else
    tail -n 40 "$scratch/log"
    status=1
  fi
  for artefact in "$scratch"/artifacts/*; do
    [ -e "$artefact" ] || continue
    echo "fuzz/run.sh: $target found a failure; input saved as $artefact" >&2
    status=1
  done
  if [ "$status" -ne 0 ]; then
    echo "fuzz/run.sh: $target failed; log in $scratch/log" >&2
    echo "fuzz: $passed passed, 1 failed"
    exit "$status"
  fi
  rm -rf "$scratch"
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
