#!/usr/bin/env bash
# The Go front end (go/cmd/schemastruct: the tool's WebAssembly module run by wazero) against the
# native Release tool, whole processes: a 2 KB schema with the compilation cache warm, the first
# run with it empty, the 100 MB realistic input and its peak memory, and the module's size; then
# the library in one process on the same inputs and on 1 MB and 50 MB, and how soon a deadline
# stops it.
# Prints figures and the targets beside them; only a run that fails or writes other output fails.
# Usage: bench/go_front_end.sh [--quick] [--build-dir DIR] [--no-build] [--runs N] [--seed N]
#   --quick      a 1 MB realistic input in place of the 100 MB one, and fewer runs (a smoke test)
#   --build-dir  where the native tool is built (default: build-bench in the repository)
#   --no-build   use the native programs already built there (the Go front end is always built)
#   --runs       timed runs of each large input (default 3; 2 with --quick)
#   --seed       seed of the generated inputs (default 1)
# Inputs, the Go binary and its compilation cache go to a temporary folder removed at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib.sh"
build="$repo/build-bench"
quick=0
do_build=1
runs=""
seed=1

usage() {
  sed -n '6,11s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --no-build) do_build=0 ;;
    --build-dir) [ $# -ge 2 ] || usage; build=$2; shift ;;
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift ;;
    --seed) [ $# -ge 2 ] || usage; seed=$2; shift ;;
    *) usage ;;
  esac
  shift
done
if [ $quick -eq 1 ]; then
  big=1M
  big_label="realistic 1 MB"
  middle=()
  small_runs=10
  cold_runs=2
  runs=${runs:-2}
else
  big=100M
  big_label="realistic 100 MB"
  middle=(1M 50M)  # sizes between, timed for the library's table
  small_runs=50
  cold_runs=5
  runs=${runs:-3}
fi

command -v hyperfine >/dev/null 2>&1 || install_missing hyperfine
command -v hyperfine >/dev/null 2>&1 || { echo "no hyperfine (Debian: hyperfine)" >&2; exit 1; }
ensure_go >/dev/null

module="$repo/go/internal/wasm/schemastruct.wasm"
if [ ! -s "$module" ]; then
  echo "$module is missing or empty: bash scripts/wasm.sh makes it" >&2
  exit 1
fi

if [ $do_build -eq 1 ]; then
  echo "== building the native tool (Release) into $build"
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCHEMASTRUCT_BENCH=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" --target schemastruct make_inputs run_timed >/dev/null
fi
native="$build/schemastruct"
make_inputs="$build/make_inputs"
run_timed="$build/run_timed"
for program in "$native" "$make_inputs" "$run_timed"; do
  [ -x "$program" ] || { echo "missing $program (build it, or drop --no-build)" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/schemastruct-go-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
gotool="$tmp/schemastruct-go"
echo "== building the Go front end with $(go env GOVERSION)"
(cd "$repo/go" && go build -trimpath -o "$gotool" ./cmd/schemastruct)
# The compiled module is cached under os.UserCacheDir(), which follows XDG_CACHE_HOME: a cache of
# this run's own, which the user's is not mixed with and which the first-run case empties.
export XDG_CACHE_HOME="$tmp/cache"
cache="$XDG_CACHE_HOME/schemastruct"

echo "== $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "== load average at start: $(cut -d' ' -f1-3 /proc/loadavg)" \
  "(other jobs on this machine skew the figures)"
wazero=$(cd "$repo/go" && go list -m -f '{{.Version}}' github.com/tetratelabs/wazero)
echo "== native: $native; Go front end: $(go env GOVERSION), wazero $wazero"
echo

# same_output INPUT: both tools' output on INPUT, which must be the same bytes.
same_output() {
  "$native" -i "$1" -o "$tmp/native.go"
  "$gotool" -i "$1" -o "$tmp/go.go"
  if ! cmp -s "$tmp/native.go" "$tmp/go.go"; then
    echo "== FAILED: the Go front end's output on $(basename "$1") differs from the native" \
      "tool's" >&2
    exit 1
  fi
}

# timed NAME INPUT RUNS WARMUP [HYPERFINE_ARGS...]: median seconds of the native tool and of the
# Go front end on INPUT, as "NATIVE GO"; hyperfine's output is kept in NAME.log.
timed() {
  local name=$1 input=$2 count=$3 warmup=$4
  shift 4
  if ! hyperfine -N --style none --warmup "$warmup" --runs "$count" "$@" \
    --export-csv "$tmp/$name.csv" \
    -n native "$native -i $input -o $tmp/native.go" \
    -n go "$gotool -i $input -o $tmp/go.go" >"$tmp/$name.log" 2>&1; then
    cat "$tmp/$name.log" >&2
    exit 1
  fi
  awk -F, '$1 == "native" { n = $4 } $1 == "go" { g = $4 } END { print n, g }' "$tmp/$name.csv"
}

# peak_rss PROGRAM INPUT: the peak resident set of one run, in KiB.
peak_rss() {
  local line
  line=$("$run_timed" 1 "$1" -i "$2" -o "$tmp/rss.go")
  echo "${line##* }"
}

rows=()
# The targets are for the full run's inputs: on small ones the start-up is most of every run.
targets=1
[ $quick -eq 0 ] || targets=0
# row CASE NATIVE GO UNIT TARGET: one line of the table; the ratio is GO / NATIVE.
row() {
  local target=$5
  [ $targets -eq 1 ] || target=""
  rows+=("$(awk -v c="$1" -v n="$2" -v g="$3" -v unit="$4" -v target="$target" 'BEGIN {
    scale = unit == "ms" ? 1000 : unit == "MiB" ? 1 / 1024 : 1
    number = unit == "s" ? "%9.3f" : "%9.1f"
    ratio = g / n
    verdict = target == "" ? "" : ratio <= target + 0 ? "ok" : "MISSED"
    printf "%-32s " number " %-3s " number " %-3s %7.2fx   %s", c, n * scale, unit, g * scale,
      unit, ratio, target == "" ? "(reported)" : "target <= " target "x: " verdict
  }')")
}

"$make_inputs" --seed "$seed" realistic 2K "$tmp/small.json"
"$make_inputs" --seed "$seed" realistic "$big" "$tmp/big.json" 2>/dev/null
same_output "$tmp/small.json"
same_output "$tmp/big.json"

echo "== 2 KB schema, the compilation cache warm ($small_runs runs)"
read -r n g < <(timed small "$tmp/small.json" "$small_runs" 3)
small_native=$n small_go=$g
row "2 KB, cache warm" "$n" "$g" ms 10

echo "== 2 KB schema, the first run: the cache emptied before each of $cold_runs runs"
read -r n g < <(timed cold "$tmp/small.json" "$cold_runs" 0 --prepare "rm -rf $cache")
row "2 KB, first run (cache empty)" "$n" "$g" ms ""

echo "== $big_label ($runs runs)"
read -r n g < <(timed big "$tmp/big.json" "$runs" 1)
big_native=$n big_go=$g
size=$(stat -c %s "$tmp/big.json")
row "$big_label" "$n" "$g" s 3

middle_native=() middle_go=()
for mid in "${middle[@]}"; do
  "$make_inputs" --seed "$seed" realistic "$mid" "$tmp/$mid.json" 2>/dev/null
  same_output "$tmp/$mid.json"
  echo "== realistic ${mid%M} MB ($runs runs), for the library's table"
  read -r n g < <(timed "$mid" "$tmp/$mid.json" "$runs" 1)
  middle_native+=("$n") middle_go+=("$g")
done

echo "== peak memory on the $big_label input"
n=$(peak_rss "$native" "$tmp/big.json")
g=$(peak_rss "$gotool" "$tmp/big.json")
row "peak RSS, $big_label" "$n" "$g" MiB 2

echo
[ $targets -eq 1 ] || echo "== --quick: small inputs, so no targets"
printf '%-32s %13s %13s %8s\n' case native "Go front end" ratio
printf '%-32s %13s %13s %8s\n' -------------------------------- ------------- ------------- --------
printf '%s\n' "${rows[@]}"
awk -v s="$size" -v label="throughput, $big_label" -v n="$(awk -F, '$1 == "native" { print $4 }' "$tmp/big.csv")" \
  -v g="$(awk -F, '$1 == "go" { print $4 }' "$tmp/big.csv")" 'BEGIN {
  printf "%-32s %9.0f MB/s %8.0f MB/s\n", label, s / 1e6 / n, s / 1e6 / g
}'

echo
echo "== the library: schemastruct.Generate in one process ($runs runs each), against the Go" \
  "command and the native tool as whole processes"
(cd "$repo/go" && go build -trimpath -o "$tmp/librarybench" ./internal/librarybench)
middle_files=()
for mid in "${middle[@]}"; do middle_files+=("$tmp/$mid.json"); done
library=$("$tmp/librarybench" "$runs" "$tmp/small.json" "${middle_files[@]}" "$tmp/big.json")
printf '%-32s %11s %11s %11s %9s\n' case native "Go command" library "/command"
printf '%-32s %11s %11s %11s %9s\n' -------------------------------- ----------- ----------- \
  ----------- ---------
# library_row CASE NATIVE COMMAND LIBRARY TARGET: seconds in, milliseconds out.
library_row() {
  local target=$5
  [ $targets -eq 1 ] || target=""
  awk -v c="$1" -v n="$2" -v g="$3" -v l="$4" -v target="$target" 'BEGIN {
    ratio = l / g
    verdict = target == "" ? "(reported)" : ratio <= target + 0 ? "target <= " target "x: ok" \
      : "target <= " target "x: MISSED"
    printf "%-32s %8.1f ms %8.1f ms %8.1f ms %8.2fx   %s\n", c, n * 1000, g * 1000, l * 1000,
      ratio, verdict
  }'
}
lines=$((${#middle[@]} + 3))  # small, the middle sizes, big, deadline
read -r _ small_plain small_cancellable < <(sed -n 1p <<<"$library")
read -r _ big_plain big_cancellable < <(sed -n "$((lines - 1))p" <<<"$library")
read -r _ late < <(sed -n "${lines}p" <<<"$library")
library_row "2 KB, context cannot end" "$small_native" "$small_go" "$small_plain" ""
library_row "2 KB, context can end" "$small_native" "$small_go" "$small_cancellable" ""
for i in "${!middle[@]}"; do
  read -r _ plain cancellable < <(sed -n "$((i + 2))p" <<<"$library")
  label="realistic ${middle[$i]%M} MB"
  library_row "$label, cannot end" "${middle_native[$i]}" "${middle_go[$i]}" "$plain" \
    "$([ "${middle[$i]}" = 50M ] && echo 1.2)"
  library_row "$label, can end" "${middle_native[$i]}" "${middle_go[$i]}" "$cancellable" ""
done
library_row "$big_label, cannot end" "$big_native" "$big_go" "$big_plain" 1.2
library_row "$big_label, can end" "$big_native" "$big_go" "$big_cancellable" ""
awk -v late="$late" -v label="$big_label" -v targets=$targets 'BEGIN {
  verdict = !targets ? "(reported)" : late <= 0.05 ? "target <= 50 ms: ok" : "target <= 50 ms: MISSED"
  printf "%-32s %8.1f ms after a 20 ms deadline   %s\n", "a call on " label " returns", late * 1000,
    verdict
}'

echo
echo "== sizes"
kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }
wasm_bytes=$(stat -c %s "$module")
gzip_bytes=$(gzip -9 -c "$module" | wc -c)
opt_note="scripts/wasm.sh runs no wasm-opt"
if grep -v '^[[:space:]]*#' "$repo/scripts/wasm.sh" 2>/dev/null | grep -q 'wasm-opt'; then
  opt_note="scripts/wasm.sh runs wasm-opt on it"
fi
printf '%-32s %s (%s gzip -9); %s\n' "module, as committed" "$(kib "$wasm_bytes")" \
  "$(kib "$gzip_bytes")" "$opt_note"
if command -v wasm-opt >/dev/null 2>&1; then
  # The other variant: optimised once more for size and for speed, to show what wasm-opt can
  # still take off what is committed.
  for level in -Os -O3; do
    if wasm-opt "$level" --enable-simd --enable-bulk-memory --enable-sign-ext \
      --enable-nontrapping-float-to-int --enable-mutable-globals "$module" -o "$tmp/opt.wasm" \
      2>"$tmp/opt.log"; then
      printf '%-32s %s\n' "module after wasm-opt $level" "$(kib "$(stat -c %s "$tmp/opt.wasm")")"
    else
      printf '%-32s failed: %s\n' "module after wasm-opt $level" "$(head -n 1 "$tmp/opt.log")"
    fi
  done
else
  echo "== no wasm-opt (Debian: binaryen): no other variant"
fi
printf '%-32s %s\n' "Go front end binary" "$(kib "$(stat -c %s "$gotool")")"
printf '%-32s %s\n' "native binary" "$(kib "$(stat -c %s "$native")")"
printf '%-32s %s\n' "compilation cache" "$(du -sk "$cache" | awk '{ printf "%.1f KiB", $1 }')"

echo
echo "== load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
