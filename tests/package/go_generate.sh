#!/usr/bin/env bash
# Runs the go:generate example as a user would: in a scratch copy of the module, with the built
# tool first on PATH, `go generate`, `go vet` and `go run .`, then compares what the program
# prints. Nothing is fetched and everything Go writes stays in the scratch folder. Exits 77
# (skipped) without a Go toolchain. Usage: go_generate.sh PATH-TO-SCHEMASTRUCT EXAMPLE_DIR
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
