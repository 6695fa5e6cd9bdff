#!/usr/bin/env bash
# The Windows stage: cross-compiles schemastruct.exe and its tests with mingw-w64, checks that the
# .exe imports only Windows' own DLLs, runs every test under wine in a private prefix, compares its
# output over the shared corpus with the Linux build's, and makes the ZIP. Installs what is missing.
# Usage: ci_windows.sh [LINUX_BINARY]  (default build/schemastruct, which test.sh builds first)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
jobs=$(nproc)
build="$repo/build-windows"
linux_binary=$(realpath "${1:-build/schemastruct}")
started=$(date +%s)

# 1. Install what is missing, and only that.
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine64 >/dev/null 2>&1 || command -v wine >/dev/null 2>&1 ||
  [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1 || missing+=(binutils-mingw-w64-x86-64)
install_missing "${missing[@]}"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  ! { command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; }; then
  # As test.sh does for what it cannot install: the stage skips; CI, run as root, installs.
  echo "== windows: stage skipped: mingw-w64 or wine64 is missing and could not be installed"
  exit 0
fi
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# 2. The build, with warnings as errors; CMake runs the programs through scripts/wine.sh.
echo "== windows: cross build (mingw-w64)"
configure "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay \
  -DSCHEMASTRUCT_GTEST_SOURCE_DIR=/usr/src/googletest \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=bash;$repo/scripts/wine.sh;$build"
cmake --build "$build" -j"$jobs"

# 3. Nothing but Windows' own DLLs may be needed beside the .exe.
imports=$(x86_64-w64-mingw32-objdump -p "$build/schemastruct.exe" | sed -n 's/^\s*DLL Name: //p')
echo "== windows: schemastruct.exe imports" $imports
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ntdll.dll | advapi32.dll | ucrtbase.dll | api-ms-win-*) ;;
    *)
      echo "== windows: schemastruct.exe needs $dll, which Windows does not have" >&2
      exit 1
      ;;
  esac
done

# 4. The prefix: made once by wineboot and kept in the build folder; owned by the user that
#    scripts/wine.sh runs wine as, uid 65534 when this runs as root and that user can reach the
#    build and the shared folder. One wine server serves every run until the stage ends.
owner=$(id -u)
rm -f "$build/wine-as-root"
if [ "$owner" -eq 0 ]; then
  reach=("$build/schemastruct.exe" "$repo/README.md")
  [ ! -d "$repo/../shared/corpus" ] || reach+=("$repo/../shared/corpus")
  if setpriv --reuid=65534 --regid=65534 --clear-groups ls -d "${reach[@]}" >/dev/null 2>&1 &&
    setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$build/schemastruct.exe"; then
    owner=65534
  else
    echo "== windows: uid 65534 cannot reach $build; wine runs as root, and the tests of the" \
      "read-only attribute skip"
    touch "$build/wine-as-root"
  fi
fi
if [ ! -f "$build/wine/system.reg" ] || [ "$(stat -c %u "$build/wine")" != "$owner" ]; then
  echo "== windows: making the wine prefix"
  rm -rf "$build/wine" "$build/wine-home"
  mkdir -p "$build/wine" "$build/wine-home"
  [ "$(id -u)" -ne 0 ] || chown "$owner:$owner" "$build/wine" "$build/wine-home"
  bash scripts/wine.sh "$build" wineboot --init
fi
bash scripts/wine.sh "$build" "$wineserver" --persistent
trap 'bash "$repo/scripts/wine.sh" "$build" "$wineserver" --kill || true' EXIT
echo "== windows: prefix ready after $(($(date +%s) - started)) s"

# 5. Every test under wine. A test is tried up to three times, for wine's own failures (see
#    compare_builds.sh): now and then it loses its server, fails to start a program, or dies at
#    exit after the program has done its work.
echo "== windows: tests under wine"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" --repeat until-pass:3

# 6. The same output as the Linux build, byte for byte, over the corpus and the conformance files.
echo "== windows: the corpus against the Linux build"
bash scripts/compare_builds.sh --emulator "bash $repo/scripts/wine.sh $build" \
  "$linux_binary" "$build/schemastruct.exe" ../shared/corpus ../shared/conformance

# 7. The download: a ZIP with the .exe, the README and the licence.
echo "== windows: package"
(cd "$build" && cpack -G ZIP)
zip=$(ls "$build"/schemastruct-*-win64.zip)
contents=$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||' | LC_ALL=C sort | tr '\n' ' ')
echo "== windows: $(basename "$zip") holds $contents"
if [ "$contents" != "LICENSE.txt README.md schemastruct.exe " ]; then
  echo "== windows: the ZIP should hold LICENSE.txt, README.md and schemastruct.exe" >&2
  exit 1
fi
echo "== windows: stage done in $(($(date +%s) - started)) s"
