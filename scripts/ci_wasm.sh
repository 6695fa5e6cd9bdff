#!/usr/bin/env bash
# CI stage: the WebAssembly build (cmake/wasm32-wasi.cmake). The unit tests and the fuzz replays
# built for wasm32-wasi in build-wasm-tests and run under wazero through tests/wasirun (a module
# of its own, so that the Go module needs nothing beyond the standard library); the modules built
# twice by scripts/wasm.sh, here and from a copy of the tree in another folder, which must give
# the same bytes; and those bytes must be the committed go/internal/wasm/schemastruct.wasm (the
# page's module, with SIMD128) and go/internal/wasm/module/module.go (the Go translation of the
# one without).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)
source scripts/lib.sh
started=$(date +%s)
tests="$repo/build-wasm-tests"
committed=go/internal/wasm/schemastruct.wasm
committed_go=go/internal/wasm/module/module.go

missing=()
missing_wasm_toolchain
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v go >/dev/null 2>&1 || missing+=(golang-go)
install_missing "${missing[@]}"
ensure_go # Debian's own Go is older than go/go.mod needs

# 1. The unit tests under wazero: wasirun is CMake's emulator, as wine is for the Windows build.
echo "== wasm: wasirun and the tests"
mkdir -p "$tests"
(cd tests/wasirun && go build -o "$tests/wasirun" .)
configure "$tests" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSCHEMASTRUCT_GTEST_SOURCE_DIR=/usr/src/googletest -DSCHEMASTRUCT_WERROR=ON \
  -DSCHEMASTRUCT_FUZZ=replay -DSCHEMASTRUCT_REQUIRE_TESTS=ON \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$tests/wasirun"
cmake --build "$tests" -j"$jobs"
ctest --test-dir "$tests" --output-on-failure --no-tests=error -j"$jobs"
echo "== wasm: tests done after $(($(date +%s) - started)) s"

# 2. The modules, here and from a copy of the tree elsewhere: the same bytes, wherever they are
#    built.
bash scripts/wasm.sh build-wasm -
elsewhere=$(mktemp -d /tmp/schemastruct-wasm-XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
copy="$elsewhere/another/checkout"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
bash "$copy/scripts/wasm.sh" "$elsewhere/build" -
for built in /schemastruct.wasm -go/schemastruct.wasm -go/module.go; do
  if ! cmp -s "build-wasm$built" "$elsewhere/build$built"; then
    echo "== wasm: build$built made in $copy differs from the one made in $repo:" \
      "the build is not reproducible" >&2
    exit 1
  fi
  echo "== wasm: the same build$built from two folders ($(stat -c %s "build-wasm$built") bytes)"
done

# 3. The committed files are the ones these sources give.
for pair in "build-wasm/schemastruct.wasm $committed" "build-wasm-go/module.go $committed_go"; do
  set -- $pair
  if ! cmp -s "$1" "$2"; then
    echo "== wasm: $2 is not what these sources give; refresh it with 'bash scripts/wasm.sh'" \
      "and commit it" >&2
    exit 1
  fi
  echo "== wasm: $2 is up to date"
done
echo "== wasm: stage done in $(($(date +%s) - started)) s"
