#!/usr/bin/env bash
# Runs the Go examples of README.md as the README prints them. Each example is the fenced block
# after a line `<!-- ci: NAME -->`; this script reads it from the README, so what runs is what a
# reader types or pastes, never a copy. In scratch modules, with the go command on PATH:
#  - go-get-tool and directive: a package `models` (not main, so -p $GOPACKAGE matters) pins the
#    tool and runs go generate on the README's schema; models.go must be the README's Go text, and
#    go build and go vet pass. gofmt-directive added after it leaves nothing for gofmt -l.
#  - go-run and go-install: both write the README's Go text; under go run an option error ends
#    with "exit status 2" and status 1, as the README says.
#  - library-get and library: the program builds (and passes golangci-lint when it is given),
#    prints the README's Go text for its schema, and for a schema with a syntax error exits 1
#    with the tool's message and its position.
#  - checkout, without the proxy folder: a module beside a checkout folder named schemastruct
#    (this repository), then the directive, go build and go vet; example: examples/go-generate,
#    whose program must print tests/package/go_generate.out.
#  - golangci: with SCHEMASTRUCT_GOLANGCI_LINT naming a golangci-lint v2 binary, the README's
#    configuration lets the unformatted models.go pass with gofmt and revive enabled.
# Usage: scripts/readme_examples.sh   (scripts/ci_go.sh runs it)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib.sh"
readme="$repo/README.md"
module=$(sed -n 's/^module //p' "$repo/go/go.mod")
version=v$(sed -n 's/^project(schemastruct VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
started=$(date +%s)

fail() {
  echo "== readme: FAILED: $*" >&2
  exit 1
}

# block NAME: the text of the fenced block that follows the line <!-- ci: NAME --> in the README.
block() {
  local count text
  count=$(grep -c -x -- "<!-- ci: $1 -->" "$readme" || true)
  [ "$count" = 1 ] || fail "README.md should have one line <!-- ci: $1 -->, it has $count"
  text=$(awk -v mark="<!-- ci: $1 -->" '
    $0 == mark { armed = 1; next }
    armed && !inside { if (/^```/) { inside = 1; next } exit }
    inside && /^```$/ { exit }
    inside { print }' "$readme")
  [ -n "$text" ] || fail "no fenced block right after <!-- ci: $1 --> in README.md"
  printf '%s\n' "$text"
}

# run_block NAME DIR: runs the shell block NAME in DIR, echoing it first.
run_block() {
  echo "== readme: $1, in ${2#"$work"/}:" >&2
  block "$1" | sed 's/^/   $ /' >&2
  (cd "$2" && bash -euo pipefail -c "$(block "$1")")
}

# same_as_readme FILE WHAT: FILE must hold the README's Go text.
same_as_readme() {
  diff -u "$work/models.want" "$1" || fail "$2 differs from the Go text the README shows"
}

work=$(mktemp -d /tmp/schemastruct-readme-XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
block models >"$work/models.want"
block schema >"$work/schema.json"

# The module at the README's version, from a proxy folder made from this checkout.
use_proxy_folder "$work" "$version" "$module" >/dev/null
echo "== readme: $(go version), $module@$version from a proxy folder made from the checkout"

# new_module DIR PATH: an empty module PATH in DIR with the README's schema.
new_module() {
  mkdir -p "$1"
  cp "$work/schema.json" "$1/"
  (cd "$1" && go mod init "$2" >/dev/null 2>&1)
}

# generate DIR: the README's directive in a file of package models, go generate, build and vet.
generate() {
  local directive
  directive=$(block directive) # a plain assignment, so that a failed block stops the script
  printf '// Package models holds the types of schema.json.\npackage models\n\n%s\n' \
    "$directive" >"$1/gen.go"
  (cd "$1" && go generate ./... && go build ./... && go vet ./...)
  same_as_readme "$1/models.go" "models.go from go generate in $1"
}

# 1. The tool pinned with go get -tool, and the directive; then the linter's configuration, and
#    the gofmt directive.
new_module "$work/tool" example.com/models
run_block go-get-tool "$work/tool"
grep -qx "tool $module/cmd/schemastruct" "$work/tool/go.mod" || fail "go get -tool wrote no tool line"
generate "$work/tool"
echo "== readme: go tool and the directive with -p \$GOPACKAGE pass"
if [ -n "${SCHEMASTRUCT_GOLANGCI_LINT:-}" ]; then
  block golangci >"$work/tool/.golangci.yml"
  sed '/exclusions:/,+2d' "$work/tool/.golangci.yml" >"$work/no-exclusions.yml"
  if (cd "$work/tool" && "$SCHEMASTRUCT_GOLANGCI_LINT" run -c "$work/no-exclusions.yml" ./...) \
    >/dev/null 2>&1; then
    fail "without the exclusions, golangci-lint should flag the unformatted models.go"
  fi
  (cd "$work/tool" && "$SCHEMASTRUCT_GOLANGCI_LINT" run -E revive ./...) ||
    fail "golangci-lint flags models.go despite the README's exclusions"
  rm "$work/tool/.golangci.yml"
  echo "== readme: golangci-lint, gofmt and revive enabled, passes with the README's configuration"
fi
block gofmt-directive >>"$work/tool/gen.go"
(cd "$work/tool" && go generate ./... && go build ./...)
[ -z "$(gofmt -l "$work/tool")" ] || fail "after the gofmt directive, gofmt -l still lists a file"
echo "== readme: the gofmt directive passes"

# 2. go run and go install at the version.
mkdir -p "$work/run"
cp "$work/schema.json" "$work/run/"
run_block go-run "$work/run"
same_as_readme "$work/run/models.go" "models.go from go run"
status=0
(cd "$work/run" && go run "$module/cmd/schemastruct@$version" -x) 2>"$work/run/stderr" || status=$?
[ $status = 1 ] && [ "$(tail -n 1 "$work/run/stderr")" = "exit status 2" ] ||
  fail "go run with an unknown option: status $status and not \"exit status 2\" last"
run_block go-install "$work/run"
"$GOBIN/schemastruct" -i "$work/schema.json" -p models >"$work/run/installed.go"
same_as_readme "$work/run/installed.go" "the output of the installed schemastruct"
echo "== readme: go run and go install pass"

# 3. The library: the README's program on the README's schema, then on one with a syntax error,
#    whose message and position it must print as the tool gives them.
new_module "$work/library" example.com/library
run_block library-get "$work/library"
block library >"$work/library/main.go"
(cd "$work/library" && go vet . && go build -o program .)
[ -z "${SCHEMASTRUCT_GOLANGCI_LINT:-}" ] || (cd "$work/library" && "$SCHEMASTRUCT_GOLANGCI_LINT" run .) ||
  fail "golangci-lint flags the library example"
(cd "$work/library" && ./program) >"$work/library/out.go"
same_as_readme "$work/library/out.go" "the library example's output"
printf '{"$schema": "x",\n  "properties": {"a" {}}}\n' >"$work/library/schema.json"
status=0
(cd "$work/library" && ./program) >/dev/null 2>"$work/library/stderr" || status=$?
message=$(cd "$work/tool" && go tool schemastruct -i "$work/library/schema.json" 2>&1 >/dev/null) &&
  fail "the tool takes a schema with a syntax error"
where=$(printf '%s\n' "$message" | sed -n 's/.* at line \([0-9]*\), column \([0-9]*\):.*/\1 \2/p')
[ -n "$where" ] || fail "the tool's message names no line and column: $message"
[ $status = 1 ] || fail "the library example exits with $status on a syntax error, not 1"
[ "$(sed -n 1p "$work/library/stderr")" = "$message" ] ||
  fail "the library example's first line on a syntax error is not the tool's message: $message"
sed -n 2p "$work/library/stderr" | grep -q "^[^ ][^ ]* $where" ||
  fail "the library example's second line does not give the kind and the position $where"
echo "== readme: the library example passes"

# 4. From a checkout: this repository as the folder schemastruct beside the module. These take
#    nothing from the proxy folder, so they run with the machine's own module cache and proxy, as
#    a reader's go command would (a file:// proxy in front would let even `go get -tool` without
#    a version pass, which the machine's proxy refuses); the build cache stays this run's own.
export GOMODCACHE="$machine_cache" GOPATH="$machine_gopath" GOPROXY="$machine_proxy" \
  GOFLAGS=-buildvcs=false
mkdir -p "$work/checkout"
ln -s "$repo" "$work/checkout/schemastruct"
new_module "$work/checkout/app" example.com/models
run_block checkout "$work/checkout/app"
generate "$work/checkout/app"
# examples/go-generate inside a copy of the checkout's layout: its replace line names ../../go.
mkdir -p "$work/layout/examples"
ln -s "$repo/go" "$work/layout/go"
cp -R "$repo/examples/go-generate" "$work/layout/examples/"
rm -f "$work/layout/examples/go-generate/models.go"
run_block example "$work/layout" >"$work/layout/out.txt"
diff -u "$repo/tests/package/go_generate.out" "$work/layout/out.txt" ||
  fail "examples/go-generate printed other than tests/package/go_generate.out"
echo "== readme: the checkout recipe and examples/go-generate pass"

echo "== readme: every Go example of README.md ran as printed, in $(($(date +%s) - started)) s"
