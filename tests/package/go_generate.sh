#!/usr/bin/env bash
# Runs the go:generate example as a user of the native tool would: in a scratch copy of the
# module, with the built tool first on PATH, `go generate`, `go vet` and `go run .`, then compares
# what the program prints. The example runs the Go front end as a tool of its module; its
# generate.go shows the directive for the tool on the PATH, which the copy takes instead, with a
# go.mod that needs nothing (scripts/ci_go_dist.sh runs the example as it is). Nothing is fetched
# and everything Go writes stays in the scratch folder. Exits 77 (skipped) without a Go
# toolchain. Usage: go_generate.sh PATH-TO-SCHEMASTRUCT EXAMPLE_DIR
set -euo pipefail

if ! command -v go >/dev/null 2>&1; then
  echo "skipped: no Go toolchain (Debian package golang-go)"
  exit 77
fi
binary=$(realpath "$1")
example=$2
expected=$(cd "$(dirname "$0")" && pwd)/go_generate.out

work=$(mktemp -d /tmp/schemastruct-gogen-XXXXXX)
# The module cache is written read-only, so make it removable first.
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cp -R "$example" "$work/src"
rm -f "$work/src/models.go"  # a copy generated in the source tree would hide a failed generate
# The directive that generate.go shows for the native tool, in place of its own.
native='^//[[:space:]]*\(//go:generate schemastruct .*\)$'
grep -q "$native" "$work/src/generate.go" || {
  echo "FAIL: $example/generate.go shows no //go:generate schemastruct line for the native tool"
  exit 1
}
sed -i -e '/^\/\/go:generate /d' -e "s|$native|\\1|" "$work/src/generate.go"
printf 'module example/orders\n\ngo 1.19\n' >"$work/src/go.mod"
rm -f "$work/src/go.sum"
mkdir "$work/bin"
ln -s "$binary" "$work/bin/schemastruct"
export PATH="$work/bin:$PATH" GOPATH="$work/gopath" GOCACHE="$work/cache" GOFLAGS=-mod=mod \
  GOPROXY=off GOTOOLCHAIN=local GOWORK=off GO111MODULE=on GOTELEMETRY=off CGO_ENABLED=0

cd "$work/src"
go generate
[ -f models.go ] || { echo "FAIL: go generate wrote no models.go"; exit 1; }
go vet
go run . >"$work/out.txt"
diff -u "$expected" "$work/out.txt"
echo "go generate, go vet and go run gave the expected output"
