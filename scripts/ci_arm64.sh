#!/usr/bin/env bash
# CI stage: the tool and its tests cross-built for Linux arm64 in build-arm64
# (cmake/aarch64-linux-gnu.cmake, GoogleTest built from Debian's sources), and run under
# qemu-user; the tool's output on every corpus schema compared byte for byte with the native
# build's build/schemastruct (built here when scripts/test.sh has not built it); and the arm64
# .deb made with cpack and checked.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)
source scripts/lib.sh
target=aarch64-linux-gnu
emulator="qemu-aarch64 -L /usr/$target"

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v "$target-g++" >/dev/null 2>&1 || missing+=("g++-$target")
command -v qemu-aarch64 >/dev/null 2>&1 || missing+=(qemu-user)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v dpkg-deb >/dev/null 2>&1 || missing+=(dpkg)
install_missing "${missing[@]}"

echo "== arm64 cross build"
configure build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/$target.cmake \
  -DSCHEMASTRUCT_GTEST_SOURCE_DIR=/usr/src/googletest -DSCHEMASTRUCT_WERROR=ON \
  -DSCHEMASTRUCT_FUZZ=replay
cmake --build build-arm64 -j"$jobs"
echo "== arm64 tests under qemu-aarch64"
# SharedCorpus runs the tool on every corpus schema and checks that each run ends in an orderly
# way, a minute under qemu on two cores. The comparison below runs the same schemas and requires
# the native build's results byte for byte, which the native SharedCorpus checks, so it is left
# out here.
ctest --test-dir build-arm64 --output-on-failure --no-tests=error -j"$jobs" -E '^SharedCorpus\.'

echo "== arm64 against the native build over the corpus"
if [ ! -x build/schemastruct ]; then
  configure build -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay
  cmake --build build -j"$jobs" --target schemastruct
fi
bash scripts/compare_builds.sh --emulator "$emulator" build/schemastruct build-arm64/schemastruct

echo "== arm64 package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-arm64/CMakeCache.txt)
rm -rf build-arm64/packages
(cd build-arm64 && cpack -G DEB -B "$PWD/packages" >packages.log) || {
  cat build-arm64/packages.log
  exit 1
}
deb=build-arm64/packages/schemastruct_${version}_arm64.deb
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls build-arm64/packages; exit 1; }
dpkg-deb --info "$deb"
bash tests/package/check_deb.sh "$deb" "$version" arm64 "$repo" "$emulator"
