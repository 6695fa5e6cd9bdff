#!/usr/bin/env bash
# How much of a folder of real schemas yields Go that compiles: runs the tool on every .json file,
# puts each output that it writes alone in a package of a scratch module, and builds and vets it.
# Prints, per top folder and in total, how many files the tool refused, how many gave Go that
# builds (and is vet-clean), and what stopped the rest (the first error of each file, grouped).
# Usage: bench/go_compiles.sh [--tool PATH] [--results FILE] [DIR]
#   --tool     the schemastruct binary (default build/schemastruct, which scripts/build.sh makes)
#   --results  also write one line per schema there: path, result, first error
#   DIR        the folder of schemas (default ../shared/corpus beside the repository, without its
#              json-schema-test-suite/, whose files are the test suite's fragments, not real schemas)
# Scratch files go to a temporary folder that is removed at the end; the repository gets nothing.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib.sh"
tool="$repo/build/schemastruct"
dir=""
results=""

usage() {
  sed -n '6,10s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --tool) [ $# -ge 2 ] || usage; tool=$2; shift ;;
    --results) [ $# -ge 2 ] || usage; results=$2; shift ;;
    -*) usage ;;
    *) [ -z "$dir" ] || usage; dir=$1 ;;
  esac
  shift
done
skip_suite=0
if [ -z "$dir" ]; then
  dir="$repo/../shared/corpus"
  skip_suite=1
fi
[ -d "$dir" ] || { echo "no folder $dir (the shared corpus lies beside a checkout that has it)" >&2; exit 1; }
[ -x "$tool" ] || { echo "missing $tool (bash scripts/build.sh builds it, or give --tool)" >&2; exit 1; }
command -v go >/dev/null 2>&1 || install_missing golang-go
command -v go >/dev/null 2>&1 || { echo "go is missing" >&2; exit 1; }
dir=$(cd "$dir" && pwd)
tool=$(realpath "$tool")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'module scratch\n\ngo 1.19\n' >"$scratch/go.mod"

# One line per schema: its number and path, relative to DIR.
(cd "$dir" && find . -type f -name '*.json' | sed 's|^\./||' | LC_ALL=C sort) |
  if [ $skip_suite -eq 1 ]; then grep -v '^json-schema-test-suite/' || true; else cat; fi |
  awk '{ print NR "\t" $0 }' >"$scratch/list"

# check NUMBER PATH: prints "PATH<TAB>RESULT<TAB>FIRST ERROR"; RESULT is refused, empty (only the
# package clause, no struct), vet (builds, go vet objects), fails or ok.
check() {
  local n=$1 path=$2 pkg="$scratch/p$1" err
  mkdir "$pkg"
  if ! "$tool" -i "$dir/$path" -o "$pkg/models.go" -p models 2>"$pkg/stderr"; then
    printf '%s\trefused\t%s\n' "$path" "$(head -n 1 "$pkg/stderr")"
  elif ! grep -q '^type ' "$pkg/models.go"; then
    printf '%s\tempty\t\n' "$path"
  elif ! err=$(cd "$scratch" && go build "./p$n" 2>&1); then
    printf '%s\tfails\t%s\n' "$path" "$(printf '%s\n' "$err" | grep -m 1 '\.go:[0-9]' || true)"
  elif ! err=$(cd "$scratch" && go vet "./p$n" 2>&1); then
    printf '%s\tvet\t%s\n' "$path" "$(printf '%s\n' "$err" | grep -m 1 '\.go:[0-9]' || true)"
  else
    printf '%s\tok\t\n' "$path"
  fi
  rm -rf "$pkg"
}
export -f check
export scratch dir tool

total=$(wc -l <"$scratch/list")
echo "== $total schemas in $dir$([ $skip_suite -eq 0 ] || echo ', json-schema-test-suite/ left out')"
tr '\t' '\n' <"$scratch/list" | xargs -d '\n' -n 2 -P "$(nproc)" bash -c 'check "$1" "$2"' _ \
  >"$scratch/results"
[ -z "$results" ] || LC_ALL=C sort "$scratch/results" >"$results"

# The first error of a file, as a kind: names and positions give way to X.
kind() {
  sed -E 's/^.* with error  //; s/^[^:]*\.go:[0-9]+:[0-9]+: //; s/^vet: //' |
    sed -E 's/line [0-9]+, column [0-9]+/line X, column X/' |
    sed -E '/^[a-z]+ name /s/"([^"\\]|\\.)*"/"X"/g; s/(into a schema \(key )"[^"]*"/\1"X"/' |
    sed -E 's/^undefined: undefined$/undefined: undefined (a property without a usual "type")/' |
    sed -E 's/^(syntax error|invalid character).*/\1 (a name that is not a Go identifier)/' |
    sed -E 's/^invalid recursive type: .*/invalid recursive type (a struct holds itself by value)/'
}

echo
printf '%-24s %8s %8s %8s %8s %8s %8s\n' folder schemas refused empty fails "vet only" builds
for folder in $(cut -f 1 "$scratch/results" | cut -d / -f 1 | LC_ALL=C sort -u) total; do
  if [ "$folder" = total ]; then rows=$(cat "$scratch/results"); else rows=$(grep "^$folder/" "$scratch/results"); fi
  count() { printf '%s\n' "$rows" | awk -F '\t' -v r="$1" '$2 == r' | wc -l; }
  ok=$(count ok)
  vet=$(count vet)
  printf '%-24s %8d %8d %8d %8d %8d %8d\n' "$folder" "$(printf '%s\n' "$rows" | wc -l)" \
    "$(count refused)" "$(count empty)" "$(count fails)" "$vet" "$((ok + vet))"
done
ok=$(awk -F '\t' '$2 == "ok"' "$scratch/results" | wc -l)
vet=$(awk -F '\t' '$2 == "vet"' "$scratch/results" | wc -l)
echo
share() { awk -v a="$1" -v b="$total" 'BEGIN { printf "%d of %d (%.1f %%)", a, b, 100 * a / b }'; }
echo "== structs that build: $(share $((ok + vet))), vet-clean too: $(share "$ok");" \
  "a package clause alone (no struct, builds): $(share "$(awk -F '\t' '$2 == "empty"' "$scratch/results" | wc -l)")"
echo
echo "== why the tool refused a schema (first line of its message, counted)"
awk -F '\t' '$2 == "refused" { print $3 }' "$scratch/results" | kind | LC_ALL=C sort | uniq -c |
  sort -rn | head -n 12
echo
echo "== what stops the Go from building (first error of each file, counted)"
awk -F '\t' '$2 == "fails" { print $3 }' "$scratch/results" | kind | LC_ALL=C sort | uniq -c |
  sort -rn | head -n 12
echo
echo "== what go vet finds in Go that builds (first finding of each file, counted)"
findings=$(awk -F '\t' '$2 == "vet" { print $3 }' "$scratch/results")
if [ -z "$findings" ]; then echo "      none"; else
  printf '%s\n' "$findings" | kind | LC_ALL=C sort | uniq -c | sort -rn | head -n 8
fi
