#!/usr/bin/env bash
# Builds the tool in a build folder of its own with the tests off, makes the .deb with
# `cpack -G DEB`, checks its metadata and file list, unpacks it with dpkg -x into a scratch root
# and runs the unpacked tool on the bundled example. Exits 77 (skipped) without dpkg.
# Usage: deb.sh SOURCE_DIR BUILD_DIR VERSION CMAKE_GENERATOR CXX_COMPILER [CXX_FLAGS]
set -euo pipefail
source=$1 build=$2 version=$3 generator=$4 compiler=$5 flags=${6:-}

if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg >/dev/null 2>&1; then
  echo "skipped: no dpkg-deb or dpkg (not a Debian system)"
  exit 77
fi
work=$(mktemp -d /tmp/schemastruct-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Runs a step with its output in a log that is shown only when the step fails.
step() {
  local name=$1
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    echo "FAIL: $name: $*"
    cat "$work/$name.log"
    exit 1
  fi
}
step configure cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DBUILD_TESTING=OFF -DSCHEMASTRUCT_FUZZ=OFF -DSCHEMASTRUCT_BENCH=OFF -DSCHEMASTRUCT_SANITIZE=
step build cmake --build "$build" -j"$(nproc)"
step cpack bash -c 'cd "$1" && cpack -G DEB -B "$2/out"' _ "$build" "$work"

debs=("$work"/out/schemastruct_"$version"_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one schemastruct_${version}_*.deb, found:"
  ls "$work/out"
  exit 1
fi
deb=${debs[0]}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = schemastruct ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" == *'<'*'@'*'>' ]] || fail "Maintainer '$(field Maintainer)' has no address"
[ -n "$(field Description)" ] || fail "no Description"
want='./usr/bin/schemastruct
./usr/share/doc/schemastruct/copyright
./usr/share/man/man1/schemastruct.1'
got=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "package files differ; got:"$'\n'"$got"
owners=$(dpkg-deb --contents "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files are not owned by root: $owners"

root=$work/root
dpkg -x "$deb" "$root"
depends=$(field Depends)
if ! ldd "$root/usr/bin/schemastruct" >/dev/null 2>&1; then
  # A static binary needs no shared library.
  [ -z "$depends" ] || fail "Depends '$depends' for a static binary"
elif command -v dpkg-shlibdeps >/dev/null 2>&1; then
  # Computed dependencies carry versions; the C and C++ runtimes are always among them.
  [[ "$depends" == *'libc6 (>='* && "$depends" == *'libstdc++6'* ]] ||
    fail "Depends '$depends' was not computed by dpkg-shlibdeps"
else
  [[ "$depends" == *libc6* ]] || fail "Depends '$depends' lacks libc6"
fi

[ -x "$root/usr/bin/schemastruct" ] || fail "usr/bin/schemastruct is not executable"
grep -q '^License: Expat$' "$root/usr/share/doc/schemastruct/copyright" ||
  fail "copyright file names no licence"
grep -q "schemastruct $version" "$root/usr/share/man/man1/schemastruct.1" ||
  fail "man page does not carry version $version"
if "$root/usr/bin/schemastruct" -i "$source/examples/person.schema.json" >"$work/person.go"; then
  diff -u "$source/tests/cases/person.go" "$work/person.go" || fail "the unpacked tool's output differs"
else
  fail "the unpacked tool failed on the example"
fi

[ "$failed" = 0 ] && echo "package $(basename "$deb") checks passed"
exit "$failed"
