#!/usr/bin/env bash
# Checks a schemastruct .deb: its metadata and file list, and, unpacked with dpkg-deb -x into a
# scratch root, the tool's dependencies, the copyright file, the man page's version and the tool's
# output on the bundled example, run through EMULATOR when the package is for another machine.
# Usage: check_deb.sh DEB VERSION ARCHITECTURE SOURCE_DIR [EMULATOR]
set -euo pipefail
deb=$1 version=$2 arch=$3 source=$4 emulator=${5:-}

failed=0
fail() { echo "FAIL: $*"; failed=1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = schemastruct ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', want $arch"
[[ "$(field Maintainer)" == *'<'*'@'*'>' ]] || fail "Maintainer '$(field Maintainer)' has no address"
[ -n "$(field Description)" ] || fail "no Description"
want='./usr/bin/schemastruct
./usr/share/doc/schemastruct/copyright
./usr/share/man/man1/schemastruct.1'
got=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "package files differ; got:"$'\n'"$got"
owners=$(dpkg-deb --contents "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files are not owned by root: $owners"

root=$(mktemp -d /tmp/schemastruct-deb-root-XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
tool=$root/usr/bin/schemastruct
[ -x "$tool" ] || fail "usr/bin/schemastruct is not executable"
# readelf reads the headers of any machine's ELF file. A binary without a program interpreter is
# static and needs no shared library.
headers=$(readelf -h -l -S "$tool")
! grep -q '\.symtab\|\.debug_info' <<<"$headers" || fail "usr/bin/schemastruct is not stripped"
case $arch in
  amd64) machine=X86-64 ;;
  arm64) machine=AArch64 ;;
  *) machine="" ;;
esac
[ -z "$machine" ] || grep -q "Machine:.*$machine" <<<"$headers" ||
  fail "usr/bin/schemastruct is not a $machine program"
depends=$(field Depends)
if ! grep -q 'INTERP' <<<"$headers"; then
  [ -z "$depends" ] || fail "Depends '$depends' for a static binary"
elif command -v dpkg-shlibdeps >/dev/null 2>&1; then
  # Computed dependencies carry versions; the C runtime is always among them.
  [[ "$depends" == *'libc6 (>='* ]] || fail "Depends '$depends' was not computed by dpkg-shlibdeps"
else
  [[ "$depends" == *libc6* ]] || fail "Depends '$depends' lacks libc6"
fi

grep -q '^License: Expat$' "$root/usr/share/doc/schemastruct/copyright" ||
  fail "copyright file names no licence"
grep -q "schemastruct $version" "$root/usr/share/man/man1/schemastruct.1" ||
  fail "man page does not carry version $version"
# shellcheck disable=SC2086 # the emulator's words are meant to split
if $emulator "$tool" -i "$source/examples/person.schema.json" >"$root/person.go"; then
  diff -u "$source/tests/cases/person.go" "$root/person.go" || fail "the unpacked tool's output differs"
else
  fail "the unpacked tool failed on the example${emulator:+ under $emulator}"
fi

[ "$failed" = 0 ] && echo "package $(basename "$deb") checks passed"
