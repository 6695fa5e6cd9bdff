#!/usr/bin/env bash
# CI stage: the WebAssembly build (cmake/wasm32-wasi.cmake). The unit tests and the fuzz replays
# built for wasm32-wasi in build-wasm-tests and run under wazero through go/internal/wasirun; the
# module built twice by scripts/wasm.sh, here and from a copy of the tree in another folder,
# which must give the same bytes; and those bytes must be the committed
# go/internal/wasm/schemastruct.wasm, which the Go module embeds.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)
source scripts/lib.sh
started=$(date +%s)
tests="$repo/build-wasm-tests"
committed=go/internal/wasm/schemastruct.wasm

missing=()
missing_wasm_toolchain
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v go >/dev/null 2>&1 || missing+=(golang-go)
install_missing "${missing[@]}"
ensure_go # Debian's own Go is older than go/go.mod needs

# 1. The unit tests under wazero: wasirun is CMake's emulator, as wine is for the Windows build.
echo "== wasm: wasirun and the tests"
mkdir -p "$tests"
(cd go && go build -o "$tests/wasirun" ./internal/wasirun)
configure "$tests" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSCHEMASTRUCT_GTEST_SOURCE_DIR=/usr/src/googletest -DSCHEMASTRUCT_WERROR=ON \
  -DSCHEMASTRUCT_FUZZ=replay -DSCHEMASTRUCT_REQUIRE_TESTS=ON \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$tests/wasirun"
cmake --build "$tests" -j"$jobs"
ctest --test-dir "$tests" --output-on-failure --no-tests=error -j"$jobs"
echo "== wasm: tests done after $(($(date +%s) - started)) s"

# 2. The module, here and from a copy of the tree elsewhere: the same bytes, wherever it is built.
bash scripts/wasm.sh build-wasm -
elsewhere=$(mktemp -d /tmp/schemastruct-wasm-XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
copy="$elsewhere/another/checkout"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
bash "$copy/scripts/wasm.sh" "$elsewhere/build" -
if ! cmp -s build-wasm/schemastruct.wasm "$elsewhere/build/schemastruct.wasm"; then
  echo "== wasm: the module built in $copy differs from the one built in $repo:" \
    "the build is not reproducible" >&2
  exit 1
fi
echo "== wasm: the same module from two folders ($(stat -c %s build-wasm/schemastruct.wasm) bytes)"

# 3. The committed module is the one these sources build.
if ! cmp -s build-wasm/schemastruct.wasm "$committed"; then
  echo "== wasm: $committed is not the module these sources build; refresh it with" \
    "'bash scripts/wasm.sh' and commit it" >&2
  exit 1
fi
echo "== wasm: $committed is up to date"
echo "== wasm: stage done in $(($(date +%s) - started)) s"
