#!/usr/bin/env bash
# Compiles the Go text that schemastruct writes for schemas/*.schema.json in a throwaway module and
# round-trips JSON through it with encoding/json (main.go). Exits 77 (skipped) without a Go
# toolchain. Usage: roundtrip.sh PATH-TO-SCHEMASTRUCT
set -euo pipefail

if ! command -v go >/dev/null 2>&1; then
  echo "skipped: no Go toolchain"
  exit 77
fi
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/schemastruct-go-XXXXXX)
# The module cache is written read-only, so make it removable first.
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# Everything Go writes stays in the scratch folder, and nothing is fetched.
export GOPATH="$work/gopath" GOCACHE="$work/cache" GOFLAGS=-mod=mod GOPROXY=off \
  GOTOOLCHAIN=local GOWORK=off GO111MODULE=on CGO_ENABLED=0 GOTELEMETRY=off

version=$(go env GOVERSION)  # e.g. go1.19.8; go.mod takes the major.minor part
version=${version#go}
version=$(cut -d. -f1,2 <<<"$version")
mkdir -p "$work/src"
printf 'module roundtrip\n\ngo %s\n' "$version" >"$work/src/go.mod"

for schema in "$here"/schemas/*.schema.json; do
  package=$(basename "$schema" .schema.json)
  mkdir -p "$work/src/$package"
  "$binary" -i "$schema" -p "$package" -o "$work/src/$package/types.go"
done
cp "$here/main.go" "$work/src/main.go"

cd "$work/src"
go vet ./...
go build -o roundtrip .
./roundtrip
