#!/usr/bin/env bash
# The test command: installs what is missing, checks formatting, builds with warnings as errors
# and runs every ctest entry, on Linux and, under wine, for Windows, then the Go module and the
# page in a browser. Stops at the first failure.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
jobs=$(nproc)

# 1. Install what is missing, and only that.
missing=()
command -v g++ >/dev/null 2>&1 || missing+=(build-essential)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
command -v go >/dev/null 2>&1 || missing+=(golang-go)
[ -f /etc/ssl/certs/ca-certificates.crt ] || missing+=(ca-certificates) # for the Go module proxy
command -v python3 >/dev/null 2>&1 || missing+=(python3)
command -v clang-format >/dev/null 2>&1 || missing+=(clang-format)
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
[ -f /usr/include/simdjson.h ] || missing+=(libsimdjson-dev)
command -v groff >/dev/null 2>&1 || missing+=(groff-base)
command -v man >/dev/null 2>&1 || missing+=(man-db)
install_missing "${missing[@]}"
# The fuzz build links the fuzzer runtime of the clang it runs, which may be another version than
# a runtime already installed for another clang: look in that clang's own resource folder, and
# install that version's runtime.
if command -v clang >/dev/null 2>&1; then
  fuzzer_runtime="$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
  [ -f "$fuzzer_runtime" ] || install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi
# A Go that builds go/: Debian's golang-go is older than go/go.mod needs, so then a newer one is
# taken from the Go module proxy and put first on PATH for every stage below.
ensure_go

# 2. Format check, only with the clang-format major version the tree is formatted with.
if command -v clang-format >/dev/null 2>&1; then
  major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
  if [ "$major" = 14 ]; then
    echo "== format check (clang-format $major)"
    git ls-files -z '*.h' '*.cc' | xargs -0 -r clang-format --dry-run --Werror
  else
    echo "== format check skipped: clang-format $major, the tree is formatted with 14"
  fi
else
  echo "== format check skipped: no clang-format"
fi

# 3. Dev build with warnings as errors, then every test: unit, e2e, go and shared. The tests are
#    required and an empty run fails, so a missing GoogleTest cannot pass as a green run.
echo "== dev build"
configure build -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay \
  -DBUILD_TESTING=ON -DSCHEMASTRUCT_REQUIRE_TESTS=ON
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
bash scripts/ci_libcxx.sh  # the whole suite again with clang 16 and libc++
bash scripts/ci_arm64.sh   # cross-built for arm64 under qemu, compared with build/, the arm64 .deb
bash scripts/ci_wasm.sh    # wasm32-wasi: unit tests under wazero, both modules reproducible and committed

# 3b. The Windows build: cross-compiled with mingw-w64, every test under wine, the corpus output
#     against this build's, and the ZIP.
bash scripts/ci_windows.sh build/schemastruct

# 3c. The Go module: the WebAssembly build translated to Go, against this build and over the
#     corpus, then every Go example of the README as printed (scripts/readme_examples.sh).
bash scripts/ci_go.sh
# 3d. The Go module as other systems and Go teams get it: cross builds, arm64 under qemu and
#     Windows under wine against the native builds, and go install, go run and go tool from a
#     module proxy folder made from the checkout.
bash scripts/ci_go_dist.sh
# 3e. The page that runs the same module in a browser: built twice from the lockfile (the bytes
#     must agree), then tested from its ZIP in headless Chromium against this build.
bash scripts/web.sh test

# 4. The same tests with AddressSanitizer and UndefinedBehaviorSanitizer, leak detection on.
echo "== sanitizer build (address, undefined)"
configure build-asan -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_SANITIZE=address,undefined \
  -DSCHEMASTRUCT_FUZZ=replay -DBUILD_TESTING=ON -DSCHEMASTRUCT_REQUIRE_TESTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
cmake --build build-asan -j"$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

# 5. The benchmarks build and run on small inputs, so they keep working; figures come from
#    bench/run.sh and bench/go_front_end.sh without --quick. Their folder is configured here first,
#    with the same settings, so that one a failed configure left is made anew.
echo "== benchmark smoke run"
configure build-bench -DCMAKE_BUILD_TYPE=Release -DSCHEMASTRUCT_BENCH=ON
bash bench/run.sh --quick
bash bench/go_front_end.sh --quick --no-build  # the Go front end beside the native tool
bash scripts/web.sh bench --quick              # the page in headless Chromium

# 6. Coverage-guided fuzzing with libFuzzer (clang), each target for a fixed time.
fuzz_seconds=${SCHEMASTRUCT_FUZZ_SECONDS:-120}
echo "== fuzz build (clang, libFuzzer, address, undefined)"
CC=clang CXX=clang++ configure build-fuzz -DSCHEMASTRUCT_FUZZ=libfuzzer \
  -DSCHEMASTRUCT_SANITIZE=address,undefined -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs" --target parse_fuzzer pipeline_fuzzer
echo "== fuzzing, ${fuzz_seconds}s per target"
sh fuzz/run.sh build-fuzz "$fuzz_seconds"

# 7. The README's first command on a new Debian 12 root that has only git, then this command's
#    Go set-up there (ensure_go): about 1 min on two cores, 3 min when the root is made anew. It
#    needs root, mounts, the Debian mirror and the Go module proxy, so it runs in CI or when
#    SCHEMASTRUCT_FRESH_ROOT=1 asks; SCHEMASTRUCT_FRESH_ROOT=0 leaves it out.
fresh_root=${SCHEMASTRUCT_FRESH_ROOT:-$([ "${CI:-}" = true ] && echo 1 || echo 0)}
if [ "$fresh_root" != 1 ]; then
  echo "== fresh root check skipped (SCHEMASTRUCT_FRESH_ROOT=1 runs it)"
elif [ "$(id -u)" -ne 0 ]; then
  echo "== fresh root check skipped: it needs root"
else
  echo "== fresh root check (the first command, the Go set-up and the page build)"
  bash scripts/fresh_root.sh
fi
