#!/usr/bin/env bash
# CI stage: the Go module in go/ as other systems and other Go teams get it.
#  1. `go build ./...` for macOS, Windows, FreeBSD and Linux arm64, which cannot run here, and
#     the binaries of the two that run under an emulator below.
#  2. The arm64 Go front end under qemu-aarch64 against the native build (build/schemastruct),
#     over a sample of the corpus and the table of failures and paths (scripts/tool_cases.py).
#  3. The Windows Go front end under wine against the native Windows build
#     (build-windows/schemastruct.exe, made by scripts/ci_windows.sh), the same way, with the
#     Windows paths of the table, in a wine prefix of this stage's own.
#  4. The module from a module proxy folder made from the checkout (scripts/go_proxy.py), the way
#     a Go team gets the tool: `go install ...@VERSION`, `go run ...@VERSION` in a go:generate
#     directive, and `go get -tool` with `go tool schemastruct`; and examples/go-generate as it
#     is committed. Each consumer module generates, builds and vets its code and runs it.
# Each part prints its wall time. The shared data is ../shared beside the checkout, or
# $SCHEMASTRUCT_SHARED; without its corpus the corpus samples are left out.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
jobs=$(nproc)
stage="$repo/build-go-dist"
shared="${SCHEMASTRUCT_SHARED:-$repo/../shared}"
started=$(date +%s)
times=()

missing=()
command -v go >/dev/null 2>&1 || missing+=(golang-go)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v qemu-aarch64 >/dev/null 2>&1 || missing+=(qemu-user)
command -v x86_64-w64-mingw32-gcc-posix >/dev/null 2>&1 || missing+=(gcc-mingw-w64-x86-64-posix)
command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
install_missing "${missing[@]}"

# part NAME: ends the part that began at $part_started, printing and keeping its wall time.
part() {
  local seconds=$(($(date +%s) - part_started))
  echo "== go dist: $1: $seconds s"
  times+=("$1 $seconds s")
  part_started=$(date +%s)
}

needed=$(sed -n 's/^go \([0-9.]*\)$/\1/p' go/go.mod)
have=$(go env GOVERSION 2>/dev/null | sed -n 's/^go\([0-9.]*\).*/\1/p' || true)
oldest=$(printf '%s\n%s\n' "$needed" "$have" | sort -V | head -1)
if [ -z "$have" ] || [ "$oldest" != "$needed" ]; then
  echo "== go dist: stage skipped: go/go.mod needs Go $needed, and the go command is" \
    "$(go version 2>/dev/null || echo missing)"
  exit 0
fi
if [ ! -x build/schemastruct ]; then
  configure build -DSCHEMASTRUCT_WERROR=ON -DSCHEMASTRUCT_FUZZ=replay
  cmake --build build -j"$jobs" --target schemastruct
fi
native="$repo/build/schemastruct"
corpus=()
if [ -d "$shared/corpus" ]; then
  corpus=(--corpus "$shared/corpus" --count 600)
else
  echo "== go dist: no corpus at $shared/corpus: the corpus samples are left out"
fi
mkdir -p "$stage"

# Root may open any file, so the runs that need a permission refused drop to uid 65534, as
# scripts/wine.sh does; anyone else is refused by the mode bits alone. unprivileged PATH...
# prints the option of compare_programs.py that says who runs the builds, which must reach the
# paths given and the corpus.
unprivileged() {
  [ ${#corpus[@]} -eq 0 ] || set -- "$@" "$shared/corpus"
  if [ "$(id -u)" -ne 0 ]; then
    echo "--privileged-why="  # refused as they are
  elif setpriv --reuid=65534 --regid=65534 --clear-groups ls -d "$@" >/dev/null 2>&1; then
    echo "--unprivileged-uid=65534"
  else
    echo "--privileged-why=uid 65534 cannot reach $*, so the runs keep root's permissions"
  fi
}

# warm_up WORDS...: runs WORDS -h twice, the first run of the binary and a second, and sets
# warmed to what each took.
warm_up() {
  local t0 t1 t2
  t0=$(date +%s%N)
  "$@" -h 2>/dev/null || true
  t1=$(date +%s%N)
  "$@" -h 2>/dev/null || true
  t2=$(date +%s%N)
  warmed="the first run $(((t1 - t0) / 1000000)) ms, a second run $(((t2 - t1) / 1000000)) ms"
}

# 1. Builds for other systems, without cgo as a user of `go install` gets them.
echo "== go dist: $(go version); builds for other systems"
part_started=$(date +%s)
for target in darwin/arm64 darwin/amd64 windows/arm64 freebsd/amd64 linux/arm64 windows/amd64; do
  os=${target%/*}
  arch=${target#*/}
  rm -rf "$stage/bin/$os-$arch"
  mkdir -p "$stage/bin/$os-$arch"
  (cd go && GOOS=$os GOARCH=$arch CGO_ENABLED=0 go build -trimpath -o "$stage/bin/$os-$arch/" ./...)
  echo "== go dist: $target: go build ./... passes"
done
chmod -R a+rX "$stage/bin"
part "builds for 6 systems"

# 2. arm64 under qemu-aarch64, with an XDG_CACHE_HOME of the stage's own, made anew, which the
#    front end must leave alone.
arm64="$stage/bin/linux-arm64/schemastruct"
who=$(unprivileged "$native" "$arm64")
drop=""
[ "$who" != --unprivileged-uid=65534 ] || drop="setpriv --reuid=65534 --regid=65534 --clear-groups"
rm -rf "$stage/cache-arm64"
mkdir -p "$stage/cache-arm64"
[ -z "$drop" ] || chown 65534:65534 "$stage/cache-arm64"
export XDG_CACHE_HOME="$stage/cache-arm64"
# shellcheck disable=SC2086 # $drop holds words, or none
warm_up $drop qemu-aarch64 "$arm64"
echo "== go dist: arm64 under qemu: $warmed"
python3 scripts/compare_programs.py --platform linux --jobs "$jobs" "${corpus[@]}" --table "$who" \
  --reference "$native" --reference-emulator "$drop" \
  --candidate "$arm64" --candidate-emulator "$drop qemu-aarch64"
unset XDG_CACHE_HOME
part "arm64 under qemu"

# 3. Windows under wine, in a prefix of the stage's own, made once by wineboot and kept, as
#    scripts/ci_windows.sh keeps its own; its system folder gets a bcryptprimitives.dll, which
#    wine 8.0 lacks and Go programs need (scripts/wine_bcryptprimitives.c).
windows_native="$repo/build-windows/schemastruct.exe"
windows_go="$stage/bin/windows-amd64/schemastruct.exe"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -f "$windows_native" ]; then
  echo "== go dist: Windows under wine skipped: no $windows_native (scripts/ci_windows.sh builds" \
    "it, and skips where mingw-w64 or wine is missing)"
elif ! command -v x86_64-w64-mingw32-gcc-posix >/dev/null 2>&1 ||
  ! { command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; }; then
  echo "== go dist: Windows under wine skipped: mingw-w64 or wine64 is missing"
else
  dir="$stage/windows"
  mkdir -p "$dir"
  owner=$(id -u)
  rm -f "$dir/wine-as-root"
  who=$(unprivileged "$windows_native" "$windows_go" "$dir")
  if [ "$owner" -eq 0 ]; then
    if [ "$who" = --unprivileged-uid=65534 ]; then
      owner=65534
    else
      touch "$dir/wine-as-root"
      who="--privileged-why=wine runs as root, which reads and writes files whatever their mode"
    fi
  fi
  # The prefix that scripts/ci_windows.sh made, when it has the same owner, is copied: a wine
  #    prefix holds no path of its own folder, and wineboot takes two minutes on two cores.
  windows_prefix=$repo/build-windows
  if [ ! -f "$dir/wine/system.reg" ] || [ "$(stat -c %u "$dir/wine")" != "$owner" ]; then
    rm -rf "$dir/wine" "$dir/wine-home"
    if [ -f "$windows_prefix/wine/system.reg" ] && [ -d "$windows_prefix/wine-home" ] &&
      [ "$(stat -c %u "$windows_prefix/wine")" = "$owner" ]; then
      echo "== go dist: the wine prefix copied from $windows_prefix"
      cp -a "$windows_prefix/wine" "$dir/wine"
      cp -a "$windows_prefix/wine-home" "$dir/wine-home"
    else
      echo "== go dist: making the wine prefix"
      mkdir -p "$dir/wine" "$dir/wine-home"
      [ "$(id -u)" -ne 0 ] || chown "$owner:$owner" "$dir/wine" "$dir/wine-home"
      bash scripts/wine.sh "$dir" wineboot --init
      bash scripts/wine.sh "$dir" "$wineserver" -w
    fi
  fi
  x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -Wextra -Werror -shared -s \
    -o "$dir/bcryptprimitives.dll" scripts/wine_bcryptprimitives.c -lbcrypt
  install -m 0644 -o "$owner" -g "$owner" "$dir/bcryptprimitives.dll" \
    "$dir/wine/drive_c/windows/system32/bcryptprimitives.dll"
  bash scripts/wine.sh "$dir" "$wineserver" --persistent
  trap 'bash "$repo/scripts/wine.sh" "$dir" "$wineserver" --kill || true' EXIT
  warm_up bash scripts/wine.sh "$dir" "$windows_go"
  echo "== go dist: Windows under wine: $warmed"
  python3 scripts/compare_programs.py --platform windows --jobs "$jobs" "${corpus[@]}" --table \
    "$who" --c-drive "$dir/wine/drive_c" --dosdevices "$dir/wine/dosdevices" \
    --reference "$windows_native" --reference-emulator "bash $repo/scripts/wine.sh $dir" \
    --candidate "$windows_go" --candidate-emulator "bash $repo/scripts/wine.sh $dir"
  bash scripts/wine.sh "$dir" "$wineserver" --kill || true
  trap - EXIT
fi
part "Windows under wine"

# 4. The module as a Go team gets it, from a proxy folder made from the checkout at the project's
#    version. Modules of others come from the machine's module cache, as a proxy, first, then
#    from the machine's proxy; the checksum database is not asked about this module (it has never
#    heard of this version), and answers it gave the machine before are taken from its caches.
#    Module cache, GOPATH and build cache are scratch folders: the go command takes a version in
#    its module cache as fixed for good and keeps an index of its files in the build cache, which
#    a version made again from a changed checkout would find out of date.
version=v$(sed -n 's/^project(schemastruct VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
module=$(sed -n 's/^module //p' go/go.mod)
work="$stage/module"
[ ! -d "$work" ] || chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work"
(
  use_proxy_folder "$work" "$version" "$module"
  example="$repo/examples/go-generate"
  expected="$repo/tests/package/go_generate.out"
  "$native" -i "$example/schema.json" -p main >"$work/models.want"

  # consumer NAME DIRECTIVE: a module of the example's program whose generate.go holds
  # DIRECTIVE; it generates, builds, vets and runs, with the example's output.
  consumer() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp "$example/main.go" "$example/schema.json" "$dir/"
    (cd "$dir" && go mod init example/orders >/dev/null 2>&1)
    [ "$1" != tool ] || (cd "$dir" && go get -tool "$module/cmd/schemastruct@$version")
    printf 'package main\n\n//go:generate %s\n' "$2" >"$dir/generate.go"
    check "$dir" "$1"
  }
  # check DIR NAME: go generate, build, vet and run in DIR, and compare with the native tool.
  check() {
    (cd "$1" && go generate ./... && go build ./... && go vet ./... && go run . >"$1/out.txt")
    if ! cmp -s "$1/models.go" "$work/models.want"; then
      echo "== go dist: $2: models.go differs from the native tool's output" >&2
      exit 1
    fi
    diff -u "$expected" "$1/out.txt"
    echo "== go dist: $2: go generate, go build, go vet and the program's output pass"
  }

  (cd "$work" && go install "$module/cmd/schemastruct@$version")
  if ! "$work/bin/schemastruct" -i "$example/schema.json" -p main | cmp -s - "$work/models.want"
  then
    echo "== go dist: the installed $work/bin/schemastruct gives other output" >&2
    exit 1
  fi
  PATH="$work/bin:$PATH" consumer install "schemastruct -i schema.json -o models.go -p main"
  consumer run "go run $module/cmd/schemastruct@$version -i schema.json -o models.go -p main"
  consumer tool "go tool schemastruct -i schema.json -o models.go -p main"
  grep -qx "tool $module/cmd/schemastruct" "$work/tool/go.mod" || {
    echo "== go dist: go get -tool wrote no tool line" >&2
    exit 1
  }

  # The example as committed, with its replace line pointing at this checkout's go/.
  if ! grep -q "^\(require \)\?[[:space:]]*$module $version\( \|$\)" "$example/go.mod" ||
    ! grep -q "go get -tool $module/cmd/schemastruct@$version\$" "$example/go.mod"; then
    echo "== go dist: examples/go-generate/go.mod should require $module $version, the" \
      "version of CMakeLists.txt, and show the go get -tool line for it" >&2
    exit 1
  fi
  cp -R "$example" "$work/example"
  rm -f "$work/example/models.go"
  (cd "$work/example" && go mod edit -replace "$module=$repo/go")
  check "$work/example" "examples/go-generate"
)
chmod -R u+w "$work"
rm -rf "$work/modcache" "$work/gopath" "$work/gocache"
part "the module from a proxy folder ($module@$version)"

echo "== go dist: stage done in $(($(date +%s) - started)) s:" "$(printf '%s; ' "${times[@]}")"
