#!/usr/bin/env bash
# Whole-process benchmark: schemastruct on generated inputs, against a simdjson parse of each file,
# then the core in memory beside simdjson's stages on the same inputs (bench/core_beside_simdjson).
# Usage: bench/run.sh [--quick] [--build-dir DIR] [--no-build] [--runs N] [--seed N] [--corpus]
#   --quick      1 MB and 10 MB realistic inputs and small adversarial ones (a smoke test)
#   --build-dir  where to build (default: build-bench in the repository)
#   --no-build   use the programs already built there
#   --runs       timed runs per input (default 5, 3 for the 100 MB inputs; 3 with --quick)
#   --corpus     mix schemas from ../shared/corpus into the realistic inputs, when it exists
# Inputs go to a temporary folder that is removed at the end; the repository gets nothing.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib.sh"
build="$repo/build-bench"
quick=0
do_build=1
runs=""
seed=1
corpus=0

usage() {
  sed -n '2,9s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --no-build) do_build=0 ;;
    --build-dir) [ $# -ge 2 ] || usage; build=$2; shift ;;
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift ;;
    --seed) [ $# -ge 2 ] || usage; seed=$2; shift ;;
    --corpus) corpus=1 ;;
    *) usage ;;
  esac
  shift
done
if [ -z "$runs" ]; then
  if [ $quick -eq 1 ]; then runs=3; else runs=5; fi
fi
# The 100 MB inputs take seconds per run, so they get fewer runs.
big_runs=$((runs < 3 ? runs : 3))

if [ $do_build -eq 1 ]; then
  # simdjson is what both comparisons measure against; without it they are left out.
  [ -f /usr/include/simdjson.h ] || install_missing libsimdjson-dev
  echo "== building Release into $build"
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCHEMASTRUCT_BENCH=ON >/dev/null
  targets=(schemastruct make_inputs run_timed)
  if grep -q '^simdjson_DIR:PATH=' "$build/CMakeCache.txt" &&
    ! grep -q '^simdjson_DIR:PATH=.*NOTFOUND' "$build/CMakeCache.txt"; then
    targets+=(simdjson_baseline core_beside_simdjson)
  fi
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
fi

tool="$build/schemastruct"
make_inputs="$build/make_inputs"
run_timed="$build/run_timed"
baseline="$build/simdjson_baseline"
core="$build/core_beside_simdjson"
for program in "$tool" "$make_inputs" "$run_timed"; do
  [ -x "$program" ] || { echo "missing $program (build it, or drop --no-build)" >&2; exit 1; }
done
[ -x "$baseline" ] || { baseline=""; echo "== simdjson not found: no baseline column"; }
[ -x "$core" ] || { core=""; echo "== simdjson not found: no in-memory table beside it"; }

material=()
if [ $corpus -eq 1 ]; then
  if [ -d "$repo/../shared/corpus" ]; then
    material=(--corpus "$repo/../shared/corpus")
  else
    echo "== no ../shared/corpus: the realistic inputs are made without it"
  fi
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/schemastruct-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

echo "== $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "== load average at start: $(cut -d' ' -f1-3 /proc/loadavg) (other jobs on this machine skew the figures)"
echo "== $runs runs per input ($big_runs for the 100 MB ones); times are medians of whole processes"
echo

failures=0
realistic_rows=()
core_rows=()
printf '%-24s %9s %9s %8s %9s %9s %5s %9s %7s\n' \
  input "size MB" "time s" "MB/s" "RSS MiB" "budget" "" "simdjson" ratio
printf '%-24s %9s %9s %8s %9s %9s %5s %9s %7s\n' \
  ------------------------ --------- --------- -------- --------- --------- ----- --------- -------

# measure LABEL KIND N RUNS SIMDJSON_DEPTH: one table row. A depth of 0 keeps simdjson's default.
# The memory budget is 1.25 x the input + 16 MiB for documents of real shape, and 2 x the input
# + 16 MiB for the adversarial ones, whose every byte may make a record.
measure() {
  local label=$1 kind=$2 n=$3 count=$4 depth=$5
  local factor=2
  case "$kind" in realistic | minified | deep) factor=1.25 ;; esac
  local input="$tmp/input.json" out="$tmp/out.go" err="$tmp/stderr"
  "$make_inputs" --seed "$seed" "${material[@]}" "$kind" "$n" "$input" 2>/dev/null
  local size
  size=$(stat -c %s "$input")
  local tool_line base_line="" base_time=""
  # The tool ends with status 0 after a parse failure too; its stderr line tells.
  if ! tool_line=$("$run_timed" "$count" "$tool" -i "$input" -o "$out" 2>"$err") || [ -s "$err" ]; then
    printf '%-24s %9.2f  FAILED: %s\n' "$label" "$(awk -v s="$size" 'BEGIN{print s/1e6}')" \
      "$(head -c 200 "$err" | head -1)"
    failures=$((failures + 1))
    rm -f "$input" "$out"
    return
  fi
  local depth_arg=()
  [ "$depth" -gt 0 ] && depth_arg=("$depth")
  if [ -n "$baseline" ]; then
    if base_line=$("$run_timed" "$count" "$baseline" "$input" "${depth_arg[@]}" 2>/dev/null); then
      base_time=${base_line%% *}
    fi
  fi
  local row
  row=$(awk -v label="$label" -v size="$size" -v tool="$tool_line" -v base="$base_time" \
    -v factor="$factor" 'BEGIN {
    split(tool, t, " "); secs = t[1]; rss = t[3] / 1024
    budget = factor * size / 1048576 + 16
    mb = size / 1e6
    ratio = base == "" ? "n/a" : sprintf("%.2f", secs / base)
    basetext = base == "" ? "n/a" : sprintf("%.4f", base)
    printf "%-24s %9.2f %9.4f %8.1f %9.1f %9.1f %5s %9s %7s\n", label, mb, secs, mb / secs, rss,
      budget, rss <= budget ? "ok" : "OVER", basetext, ratio
  }')
  echo "$row"
  case "$kind" in
    realistic) realistic_rows+=("$label $size ${tool_line%% *}") ;;
  esac
  # The same file, timed in memory; its rows are printed as a table of their own below.
  if [ -n "$core" ]; then
    local core_row
    if core_row=$("$core" "$label" "$input" "${depth_arg[@]}" 2>"$err"); then
      core_rows+=("$core_row")
    else
      core_rows+=("$(printf '%-24s FAILED: %s' "$label" "$(head -1 "$err" | head -c 200)")")
      failures=$((failures + 1))
    fi
  fi
  rm -f "$input" "$out"
}

if [ $quick -eq 1 ]; then
  measure "realistic 1 MB" realistic 1M "$runs" 0
  measure "realistic 10 MB" realistic 10M "$runs" 0
  measure "minified 10 MB" minified 10M "$runs" 0
  measure "deep 50, 1 MB" deep 1M "$runs" 0
  measure "nested arrays 100K" nested-arrays 100K "$runs" 200100
  measure "sibling props 10K" siblings 10K "$runs" 0
  measure "deep properties 10K" deep-properties 10K "$runs" 20100
  measure "escaped descr. 1 MB" escaped-description 1M "$runs" 0
  measure "escaped key 1 MB" escaped-key 1M "$runs" 0
  measure "mixed-case keys 100K" mixed-case 100K "$runs" 0
else
  measure "realistic 1 MB" realistic 1M "$runs" 0
  measure "realistic 10 MB" realistic 10M "$runs" 0
  measure "realistic 100 MB" realistic 100M "$big_runs" 0
  measure "minified (100 MB src)" minified 100M "$big_runs" 0
  measure "deep 50, 10 MB" deep 10M "$runs" 0
  measure "deep 50, 100 MB" deep 100M "$big_runs" 0
  measure "nested arrays 10M" nested-arrays 10M "$runs" 20000100
  measure "sibling props 1M" siblings 1M "$runs" 0
  measure "deep properties 100K" deep-properties 100K "$runs" 200100
  measure "escaped descr. 50 MB" escaped-description 50M "$runs" 0
  measure "escaped key 50 MB" escaped-key 50M "$runs" 0
  measure "mixed-case keys 1M" mixed-case 1M "$runs" 0
fi

echo
echo "== time per MB, realistic inputs"
for row in "${realistic_rows[@]}"; do
  # The label holds spaces; size and time are the last two words.
  awk -v row="$row" 'BEGIN {
    n = split(row, w, " "); secs = w[n]; size = w[n - 1]; label = w[1]
    for (i = 2; i <= n - 2; ++i) label = label " " w[i]
    printf "%-24s %8.2f ms/MB\n", label, secs * 1000 / (size / 1e6)
  }'
done

if [ -n "$core" ]; then
  echo
  echo "== in memory, one process, the same bytes: best of 11 runs per figure; x is our time over"
  echo "== simdjson's, the index's over stage 1 (iterate, nothing read), every later stage's over DOM"
  "$core" --header
  for row in "${core_rows[@]}"; do echo "$row"; done
fi

echo
echo "== start-up: a 2 KB schema against /bin/true, 50 runs each"
"$make_inputs" --seed "$seed" realistic 2K "$tmp/small.json"
small_size=$(stat -c %s "$tmp/small.json")
true_line=$("$run_timed" 50 /bin/true)
small_line=$("$run_timed" 50 "$tool" -i "$tmp/small.json" -o "$tmp/small.go")
awk -v t="$true_line" -v s="$small_line" -v size="$small_size" 'BEGIN {
  split(t, a, " "); split(s, b, " ")
  printf "%-24s %9.3f ms median, %6.1f MiB RSS\n", "/bin/true", a[1] * 1000, a[3] / 1024
  printf "%-24s %9.3f ms median, %6.1f MiB RSS (%d bytes in)\n", "schemastruct, 2 KB", b[1] * 1000,
    b[3] / 1024, size
  printf "%-24s %9.3f ms (x%.2f of /bin/true)\n", "difference", (b[1] - a[1]) * 1000, b[1] / a[1]
}'

echo
echo "== load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $failures -gt 0 ]; then
  echo "== $failures input(s) FAILED"
  exit 1
fi
