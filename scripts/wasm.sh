#!/usr/bin/env bash
# Builds the tool as a WebAssembly module (wasm32-wasi) in build-wasm/ and copies it to
# go/internal/wasm/schemastruct.wasm, the module the Go front end embeds: run it after every
# change to the C++ sources and commit the module. The build is reproducible: optimised, without
# debug information or symbol names, and with the checkout's and the build folder's paths mapped
# away, so any checkout anywhere makes the same bytes (scripts/ci_wasm.sh checks both).
# binaryen's wasm-opt is left out: it takes 9 % off the module (3 % gzipped), changes nothing
# measurable in a run under wazero, and its module takes wazero half as long again to compile.
# Usage: wasm.sh [BUILD_DIR [OUTPUT]]  (defaults build-wasm and the file above; OUTPUT - copies
#        nothing)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
build=$(mkdir -p "${1:-build-wasm}" && cd "${1:-build-wasm}" && pwd)
output=${2:-go/internal/wasm/schemastruct.wasm}

missing=()
missing_wasm_toolchain
install_missing "${missing[@]}"

echo "== wasm: module build in $build"
configure "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DBUILD_TESTING=OFF \
  -DSCHEMASTRUCT_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -ffile-prefix-map=$repo=. -ffile-prefix-map=$build=." \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,--strip-all
cmake --build "$build" -j"$(nproc)" --target schemastruct
module=$build/schemastruct.wasm
echo "== wasm: $module, $(stat -c %s "$module") bytes, sha256 $(sha256sum "$module" | cut -c1-16)"
if [ "$output" != - ]; then
  mkdir -p "$(dirname "$output")"
  cp "$module" "$output"
  echo "== wasm: copied to $output"
fi
