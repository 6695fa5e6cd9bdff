#!/usr/bin/env bash
# Builds the tool as WebAssembly modules (wasm32-wasi) and writes the two that are committed; run
# it after every change to the C++ sources and commit both:
#   - BUILD_DIR/schemastruct.wasm, built with SIMD128, for the page (web/, scripts/web.sh), copied
#     to go/internal/wasm/schemastruct.wasm, where the page's build takes it from;
#   - BUILD_DIR-go/schemastruct.wasm, built without SIMD128 (wasm2go translates no vector
#     instruction; the index takes the portable word path there) and importing its memory (the
#     Go host reserves it), translated by wasm2go into go/internal/wasm/module/module.go, which
#     the Go module compiles.
# The builds are reproducible: optimised, without debug information or symbol names, and with
# the checkout's and the build folder's paths mapped away, so any checkout anywhere makes the same
# bytes (scripts/ci_wasm.sh checks both). binaryen's wasm-opt is left out: it takes 9 % off the
# module (3 % gzipped) and changes nothing measurable in a run.
# Usage: wasm.sh [BUILD_DIR [OUTPUT [GO_OUTPUT]]]  (defaults build-wasm and the files above;
#        OUTPUT - writes neither file)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
build=$(mkdir -p "${1:-build-wasm}" && cd "${1:-build-wasm}" && pwd)
output=${2:-go/internal/wasm/schemastruct.wasm}
go_output=${3:-go/internal/wasm/module/module.go}
[ "$output" != - ] || go_output=-
# Pinned: the translation is committed, and ci_wasm.sh checks it byte for byte.
wasm2go=github.com/ncruces/wasm2go@v0.4.20

missing=()
missing_wasm_toolchain
install_missing "${missing[@]}"
ensure_go

# build_module DIR SIMD128 LINKER_FLAGS...
build_module() {
  local dir=$1 simd=$2
  shift 2
  echo "== wasm: module build in $dir (SIMD128 $simd)"
  configure "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DBUILD_TESTING=OFF \
    -DSCHEMASTRUCT_WERROR=ON -DCMAKE_BUILD_TYPE=Release "-DSCHEMASTRUCT_WASM_SIMD128=$simd" \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -ffile-prefix-map=$repo=. -ffile-prefix-map=$dir=." \
    "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=$*"
  cmake --build "$dir" -j"$(nproc)" --target schemastruct
  echo "== wasm: $dir/schemastruct.wasm, $(stat -c %s "$dir/schemastruct.wasm") bytes," \
    "sha256 $(sha256sum "$dir/schemastruct.wasm" | cut -c1-16)"
}

build_module "$build" ON -Wl,--strip-all
# The memory comes from the host, which sets its largest size aside up front: 4 GiB, all that
# wasm32 addresses.
build_module "$build-go" OFF -Wl,--strip-all -Wl,--import-memory -Wl,--max-memory=4294967296
# -unsafe: loads and stores through unsafe.Pointer, still bounds-checked, and faster.
go run "$wasm2go" -unsafe -pkg module -o "$build-go/module.go" "$build-go/schemastruct.wasm"
echo "== wasm: $build-go/module.go, $(stat -c %s "$build-go/module.go") bytes," \
  "sha256 $(sha256sum "$build-go/module.go" | cut -c1-16)"

if [ "$output" != - ]; then
  mkdir -p "$(dirname "$output")"
  cp "$build/schemastruct.wasm" "$output"
  echo "== wasm: copied to $output"
fi
if [ "$go_output" != - ]; then
  mkdir -p "$(dirname "$go_output")"
  cp "$build-go/module.go" "$go_output"
  echo "== wasm: copied to $go_output"
fi
