#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what lands there: exactly the tool, its man
# page carrying the project's version, and the copyright file; then runs the installed tool on the
# bundled example. Usage: install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3

work=$(mktemp -d /tmp/schemastruct-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi

want='bin/schemastruct
share/doc/schemastruct/copyright
share/man/man1/schemastruct.1'
got=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$got" != "$want" ]; then
  printf 'installed files differ\n--- want\n%s\n--- got\n%s\n' "$want" "$got"
  exit 1
fi
[ -x "$prefix/bin/schemastruct" ] || { echo "bin/schemastruct is not executable"; exit 1; }

th=$(grep -m1 '^\.TH ' "$prefix/share/man/man1/schemastruct.1")
if [ "$th" != ".TH SCHEMASTRUCT 1 \"\" \"schemastruct $version\" \"User Commands\"" ]; then
  echo "man page header does not carry version $version: $th"
  exit 1
fi
grep -q '^License: Expat$' "$prefix/share/doc/schemastruct/copyright" ||
  { echo "copyright file names no licence"; exit 1; }

"$prefix/bin/schemastruct" -i "$source/examples/person.schema.json" >"$work/person.go"
diff -u "$source/tests/cases/person.go" "$work/person.go"
echo "installed tree is complete and the installed tool works"
