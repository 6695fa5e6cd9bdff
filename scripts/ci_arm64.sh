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
dpkg-deb --contents "$deb"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = schemastruct ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = arm64 ] || fail "Architecture is '$(field Architecture)'"
[ -z "$(field Depends)" ] || fail "Depends '$(field Depends)' for a static binary"
want='./usr/bin/schemastruct
./usr/share/doc/schemastruct/copyright
./usr/share/man/man1/schemastruct.1'
got=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "package files differ; got:"$'\n'"$got"

root=$(mktemp -d /tmp/schemastruct-arm64-deb-XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
tool=$root/usr/bin/schemastruct
# An AArch64 executable, stripped by the cross strip, with no program interpreter (static).
headers=$("$target-readelf" -h -l -S "$tool")
grep -q 'Machine: *AArch64' <<<"$headers" || fail "usr/bin/schemastruct is not an AArch64 binary"
! grep -q '\.symtab\|\.debug_info' <<<"$headers" || fail "usr/bin/schemastruct is not stripped"
! grep -q 'INTERP' <<<"$headers" || fail "usr/bin/schemastruct is not statically linked"
if $emulator "$tool" -i examples/person.schema.json >"$root/person.go"; then
  diff -u tests/cases/person.go "$root/person.go" || fail "the packaged tool's output differs"
else
  fail "the packaged tool failed on the example under qemu-aarch64"
fi
[ "$failed" = 0 ] || exit 1
echo "package $deb checks passed"
