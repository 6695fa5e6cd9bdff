#!/usr/bin/env bash
# Builds the tool in a build folder of its own with the tests off, makes the .deb with
# `cpack -G DEB` and checks it with check_deb.sh. Exits 77 (skipped) without dpkg.
# Usage: deb.sh SOURCE_DIR BUILD_DIR VERSION CMAKE_GENERATOR CXX_COMPILER [CXX_FLAGS]
set -euo pipefail
source=$1 build=$2 version=$3 generator=$4 compiler=$5 flags=${6:-}

if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg >/dev/null 2>&1; then
  echo "skipped: no dpkg-deb or dpkg (not a Debian system)"
  exit 77
fi
work=$(mktemp -d /tmp/schemastruct-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Runs a step with its output in a log that is shown only when the step fails.
step() {
  local name=$1
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    echo "FAIL: $name: $*"
    cat "$work/$name.log"
    exit 1
  fi
}
# The package's binary is stripped with binutils' strip: the llvm-strip that a clang build finds
# (14 on Debian 12) fails on the static binary that clang 16 links, and the package keeps its
# symbols.
step configure cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_STRIP="$(command -v strip)" \
  -DBUILD_TESTING=OFF -DSCHEMASTRUCT_FUZZ=OFF -DSCHEMASTRUCT_BENCH=OFF -DSCHEMASTRUCT_SANITIZE=
step build cmake --build "$build" -j"$(nproc)"
step cpack bash -c 'cd "$1" && cpack -G DEB -B "$2/out"' _ "$build" "$work"

debs=("$work"/out/schemastruct_"$version"_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one schemastruct_${version}_*.deb, found:"
  ls "$work/out"
  exit 1
fi
deb=${debs[0]}
bash "$source/tests/package/check_deb.sh" "$deb" "$version" "$(dpkg --print-architecture)" "$source"
