#!/usr/bin/env bash
# The test command: installs what is missing, checks formatting, builds with warnings as errors
# and runs every ctest entry, on Linux and, under wine, for Windows. Stops at the first failure.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)

# 1. Install what is missing, and only that.
missing=()
command -v g++ >/dev/null 2>&1 || missing+=(build-essential)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
command -v go >/dev/null 2>&1 || missing+=(golang-go)
command -v clang-format >/dev/null 2>&1 || missing+=(clang-format)
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
[ -f /usr/include/simdjson.h ] || missing+=(libsimdjson-dev)
command -v groff >/dev/null 2>&1 || missing+=(groff-base)
command -v man >/dev/null 2>&1 || missing+=(man-db)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  missing+=(libclang-rt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "== installing: ${missing[*]}"
    apt-get update || echo "== apt-get update failed; trying the install anyway"
    # One package that cannot be had must not keep the others out: the tests that need it skip.
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
      for package in "${missing[@]}"; do
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$package" ||
          echo "== could not install $package"
      done
    fi
    echo "== install step done for: ${missing[*]}"
  else
    echo "== missing and not installed (needs root and apt-get): ${missing[*]}"
  fi
fi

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

# 3. Dev build with warnings as errors, then every test: unit, e2e, go and shared.
echo "== dev build"
cmake -S . -B build -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

# 3b. The Windows build: cross-compiled with mingw-w64, every test under wine, the corpus output
#     against this build's, and the ZIP.
bash scripts/ci_windows.sh build/schemastruct

# 4. The same tests with AddressSanitizer and UndefinedBehaviorSanitizer, leak detection on.
echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_SANITIZE=address,undefined \
  -DSCHEMASTRUCT_FUZZ=replay \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
cmake --build build-asan -j"$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# 5. The benchmarks build and run on small inputs, so they keep working; figures come from
#    bench/run.sh without --quick.
echo "== benchmark smoke run"
bash bench/run.sh --quick

# 6. Coverage-guided fuzzing with libFuzzer (clang), each target for a fixed time.
fuzz_seconds=${SCHEMASTRUCT_FUZZ_SECONDS:-120}
echo "== fuzz build (clang, libFuzzer, address, undefined)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DSCHEMASTRUCT_FUZZ=libfuzzer \
  -DSCHEMASTRUCT_SANITIZE=address,undefined -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs" --target parse_fuzzer pipeline_fuzzer
echo "== fuzzing, ${fuzz_seconds}s per target"
sh fuzz/run.sh build-fuzz "$fuzz_seconds"
