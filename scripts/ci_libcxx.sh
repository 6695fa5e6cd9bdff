#!/usr/bin/env bash
# CI stage: every ctest entry built with clang 16 and its C++ library, libc++ (the one macOS
# has), in build-libcxx. GoogleTest is built from Debian's sources there, since the installed
# library is built for libstdc++. The tool stays statically linked: libc++.a holds libc++abi and
# clang takes the unwinder from libgcc_eh. libc++ 16 is needed: output.cc uses
# std::make_unique_for_overwrite, which libc++ 14 lacks.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)
source scripts/lib.sh

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v clang++-16 >/dev/null 2>&1 || missing+=(clang-16)
[ -f /usr/lib/llvm-16/include/c++/v1/memory ] || missing+=(libc++-16-dev)
[ -f /usr/lib/llvm-16/lib/libc++abi.a ] || missing+=(libc++abi-16-dev)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
install_missing "${missing[@]}"

echo "== libc++ build (clang 16)"
configure build-libcxx -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DSCHEMASTRUCT_GTEST_SOURCE_DIR=/usr/src/googletest -DSCHEMASTRUCT_WERROR=ON \
  -DSCHEMASTRUCT_FUZZ=replay
cmake --build build-libcxx -j"$jobs"
# libc++ keeps its names in std::__1, so the static tool shows which library it was built with.
if [ "$(nm -C build-libcxx/schemastruct | grep -c 'std::__1::')" = 0 ]; then
  echo "build-libcxx/schemastruct was not built with libc++"
  exit 1
fi
echo "== tests with libc++"
ctest --test-dir build-libcxx --output-on-failure --no-tests=error -j"$jobs"
