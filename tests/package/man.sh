#!/usr/bin/env bash
# Checks the man page: groff formats it without a warning, man -l shows it, it names the
# project's version and every option of the usage listing, and its example is what the tool
# really prints. Exits 77 (skipped) without groff. Usage: man.sh MAN_PAGE BINARY VERSION
set -euo pipefail
page=$1 binary=$2 version=$3

if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: no groff (Debian package groff-base)"
  exit 77
fi
work=$(mktemp -d /tmp/schemastruct-man-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

groff -man -Tutf8 -ww -z "$page" 2>"$work/warnings" || fail "groff exited with $?"
[ -s "$work/warnings" ] && fail "groff warnings:" && cat "$work/warnings"

# Plain text without bold and underline, as wide as a terminal.
groff -man -Tutf8 -P-cbou -rLL=80n "$page" >"$work/page.txt" 2>/dev/null
grep -q "^schemastruct $version  " "$work/page.txt" || fail "footer does not name schemastruct $version"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS INPUT OUTPUT NAMING 'EXIT STATUS' DIAGNOSTICS \
  EXAMPLES; do
  grep -qx "$section" "$work/page.txt" || fail "no section $section"
done

# Every option of the usage listing has an entry under OPTIONS.
"$binary" -h 2>"$work/usage.txt" || true
options=$(sed -n 's/^  -\([a-z]*\) string$/\1/p' "$work/usage.txt")
[ -n "$options" ] || fail "no options read from the usage listing"
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/page.txt" >"$work/options.txt"
for option in $options h; do
  grep -q "^       -$option\b" "$work/options.txt" || fail "option -$option is not described"
done

# The example: the schema shown after "$ cat", fed to the tool, gives the text shown after the run.
awk '/^ *\$ cat person.schema.json$/ { on = 1; next } /^ *\$ schemastruct / { on = 0 }
  on { print substr($0, 15) }' "$work/page.txt" >"$work/person.schema.json"
awk '/^ *\$ schemastruct -i person.schema.json$/ { on = 1; next }
  on && $0 != "" && substr($0, 1, 14) != "              " { on = 0 } on { print substr($0, 15) }' "$work/page.txt" |
  sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/shown.go"
if [ -s "$work/person.schema.json" ]; then
  "$binary" -i "$work/person.schema.json" >"$work/person.go" || fail "the example schema fails"
  diff -u "$work/shown.go" "$work/person.go" || fail "the example output differs from the tool's"
else
  fail "no example schema found"
fi

if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l exited with $?"
  [ -s "$work/man.err" ] && fail "man -l wrote to standard error" && cat "$work/man.err"
  grep -q 'SCHEMASTRUCT(1)' "$work/man.txt" || fail "man -l shows no SCHEMASTRUCT(1) header"
else
  echo "man -l check skipped: no man (Debian package man-db)"
fi

[ "$failed" = 0 ] && echo "man page checks passed"
exit "$failed"
