#!/usr/bin/env bash
# CI stage: the Go module in go/, which runs the tool's WebAssembly build translated to Go.
# Checks that it needs nothing beyond the standard library, gofmt, go vet and golangci-lint (and
# gofmt and go vet of tests/wasirun), then runs every Go test: the command against the native build
# (build/schemastruct, built here when scripts/test.sh has not built it) over its options, failures
# and paths and over the shared schemas; and the library, whose calls run side by side, under the
# race detector. Last, every Go example of the README as printed (scripts/readme_examples.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=$(nproc)
source scripts/lib.sh
started=$(date +%s)

missing=()
command -v go >/dev/null 2>&1 || missing+=(golang-go)
command -v gcc >/dev/null 2>&1 || missing+=(gcc) # the race detector needs cgo
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v python3 >/dev/null 2>&1 || missing+=(python3) # scripts/go_proxy.py, for the README's examples
install_missing "${missing[@]}"
ensure_go # Debian's own Go is older than go/go.mod needs

if [ ! -f go/internal/wasm/module/module.go ]; then
  echo "== go: go/internal/wasm/module/module.go is missing; bash scripts/wasm.sh writes it" >&2
  exit 1
fi
if [ ! -x build/schemastruct ]; then
  configure build -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay
  cmake --build build -j"$jobs" --target schemastruct
fi
export SCHEMASTRUCT_NATIVE="$repo/build/schemastruct"
export SCHEMASTRUCT_SHARED="${SCHEMASTRUCT_SHARED:-$repo/../shared}"

# A Go team that takes the module takes no other with it.
if grep -q '^require' go/go.mod; then
  echo "== go: go/go.mod requires other modules; it must need the standard library alone" >&2
  exit 1
fi
(cd tests/wasirun && go vet ./...)

cd go
echo "== go: $(go version), gofmt and go vet"
unformatted=$(gofmt -l . ../tests/wasirun)
if [ -n "$unformatted" ]; then
  echo "== go: not formatted with gofmt (gofmt -w go/ formats them):" $unformatted >&2
  exit 1
fi
go vet ./...
# golangci-lint with its default linters, pinned, from the Go module proxy: for this system, and for
# Windows, whose own files only a Windows build reads.
lint_bin=$(mktemp -d /tmp/schemastruct-lint-XXXXXX)
trap 'rm -rf "$lint_bin"' EXIT
GOBIN="$lint_bin" go install github.com/golangci/golangci-lint/v2/cmd/golangci-lint@v2.15.0
echo "== go: golangci-lint $("$lint_bin/golangci-lint" version --short)"
"$lint_bin/golangci-lint" run ./...
GOOS=windows "$lint_bin/golangci-lint" run ./...
echo "== go: tests (native build $SCHEMASTRUCT_NATIVE, shared data $SCHEMASTRUCT_SHARED)"
go test -count=1 ./cmd/... ./internal/...
echo "== go: the library under the race detector"
CGO_ENABLED=1 go test -count=1 -race ./schemastruct/...
echo "== go: the README's Go examples, as printed"
SCHEMASTRUCT_GOLANGCI_LINT="$lint_bin/golangci-lint" bash "$repo/scripts/readme_examples.sh"
echo "== go: stage done in $(($(date +%s) - started)) s"
