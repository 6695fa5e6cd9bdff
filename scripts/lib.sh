# Sourced by scripts/build.sh, scripts/test.sh and the CI stage scripts; not run on its own.

schemastruct_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# use_proxy_folder WORK VERSION MODULE: serves MODULE at VERSION from a proxy folder made from this
# checkout (scripts/go_proxy.py, in WORK/proxy), as if it were published, and points the go
# command at it. Only that needs this environment: a published module needs none of it. Modules
# of others come from the machine's module cache first, then from its proxy; the checksum
# database is not asked about this unpublished module (GONOSUMDB), and its earlier answers come
# from the machine's caches. The module cache, GOPATH and build cache are WORK's own, so a version
# made again from a changed checkout is never taken from an earlier run. GOENV=off: the machine's
# go env file (GOPRIVATE, GOFLAGS) has no say; -buildvcs=false: modules made inside a checkout
# are not of its version control. The machine's own values stay in machine_cache (GOMODCACHE),
# machine_gopath and machine_proxy, for the runs that go back to them.
use_proxy_folder() {
  local work=$1 version=$2 module=$3
  python3 "$schemastruct_source/scripts/go_proxy.py" "$schemastruct_source" "$version" "$work/proxy"
  machine_cache=$(go env GOMODCACHE)
  machine_gopath=$(go env GOPATH | cut -d: -f1)
  machine_proxy=$(go env GOPROXY)
  mkdir -p "$work/modcache/cache/download" "$work/gopath/pkg"
  [ ! -d "$machine_cache/cache/download/sumdb" ] ||
    cp -R "$machine_cache/cache/download/sumdb" "$work/modcache/cache/download/"
  [ ! -d "$machine_gopath/pkg/sumdb" ] || cp -R "$machine_gopath/pkg/sumdb" "$work/gopath/pkg/"
  export GOENV=off GOMODCACHE="$work/modcache" GOPATH="$work/gopath" GOCACHE="$work/gocache" \
    GOPROXY="file://$work/proxy,file://$machine_cache/cache/download,$machine_proxy" \
    GONOSUMDB="${module%/go}" GOFLAGS="-modcacherw -buildvcs=false" GOTOOLCHAIN=local \
    GOWORK=off GO111MODULE=on CGO_ENABLED=0 GOBIN="$work/bin" XDG_CACHE_HOME="$work/cache" \
    GOTELEMETRY=off
}

# configure DIR [CMAKE_ARGS...]: cmake -S <repository> -B DIR CMAKE_ARGS, after removing DIR when
# an earlier configure left it broken. CMake keeps what a failed configure found in the cache and
# some of it is never looked at again: a compiler that was there but could not build anything yet
# (g++ half installed) leaves CMAKE_EXECUTABLE_FORMAT=Unknown, every later build then plans a
# relink that `cmake --install` never does, and the install fails. The marker exists only
# while a configure started here runs, so one still there was left by a configure that failed or
# was stopped; the other two checks catch folders configured by hand.
configure() {
  local dir=$1
  shift
  local marker=$dir/.schemastruct-configuring why=""
  if [ -e "$marker" ]; then
    why="was left by a configure that failed or was stopped"
  elif [ -f "$dir/CMakeCache.txt" ]; then
    if [ ! -f "$dir/Makefile" ] && [ ! -f "$dir/build.ninja" ]; then
      why="has a cache but no build files, so a configure failed there"
    elif grep -qx 'CMAKE_EXECUTABLE_FORMAT:INTERNAL=Unknown' "$dir/CMakeCache.txt" &&
      [ "$(head -c 4 "$(command -v cmake)")" = $'\177ELF' ]; then
      why="was configured without a working compiler (executable format Unknown)"
    fi
  fi
  if [ -n "$why" ]; then
    echo "== ${dir%/}/ $why; making it anew"
    rm -rf "$dir"
  fi
  mkdir -p "$dir"
  : >"$marker"
  cmake -S "$schemastruct_source" -B "$dir" "$@" || return
  rm -f "$marker"
}

# finish_stopped_install: an apt-get install that was stopped halfway leaves packages that dpkg
# has to configure, or whose dependencies apt has to install, and apt-get refuses other installs
# until then. Called after apt-get update, since the dependencies may have to be fetched.
finish_stopped_install() {
  [ -n "$(dpkg --audit 2>/dev/null)" ] || return 0
  echo "== finishing an install that was stopped halfway"
  dpkg --configure -a ||
    DEBIAN_FRONTEND=noninteractive apt-get install -f -y --no-install-recommends
}

# install_missing PACKAGE...: installs the Debian packages given, which the caller names only
# when what they provide is missing. A package that cannot be had does not keep the others out;
# the step that needs it then fails or skips.
install_missing() {
  [ $# -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    echo "== missing and not installed (needs root and apt-get): $*"
    return 0
  fi
  echo "== installing: $*"
  apt-get update || echo "== apt-get update failed; trying the install anyway"
  finish_stopped_install || echo "== could not finish the stopped install"
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"; then
    local package
    for package in "$@"; do
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$package" ||
        echo "== could not install $package"
    done
  fi
  echo "== install step done for: $*"
}

# The Go toolchain taken when the machine's Go is missing or older than go/go.mod asks for: the
# approved version, fetched as a module through the machine's Go module proxy, as the go command's
# own toolchain switch does.
schemastruct_go_toolchain=go1.27.3

# go_at_least HAVE NEED: whether Go version HAVE (go1.19.8, 1.25.0) is NEED or later.
go_at_least() {
  local have=${1#go} need=${2#go}
  [ "$(printf '%s\n%s\n' "$need" "$have" | sort -V | head -n 1)" = "$need" ]
}

# ensure_go: leaves a `go` on PATH that builds go/: the machine's own when it is recent enough,
# else schemastruct_go_toolchain, whose bin/ is put first on PATH (so gofmt matches too) with
# GOROOT set to it, for this shell and what it starts. Installs Debian's golang-go when there is
# no Go at all: Debian 12's is 1.19, too old to build go/, but it can fetch the module. Go 1.21
# and later fetch it themselves through GOTOOLCHAIN; 1.19 does not know that variable, so it
# downloads the module and the execute bits the module zip drops are set again.
ensure_go() {
  local need have arch dir json missing=()
  need=$(sed -n 's/^go \([0-9][0-9.]*\)[[:space:]]*$/\1/p' "$schemastruct_source/go/go.mod")
  if [ -z "$need" ]; then
    echo "== no go line in $schemastruct_source/go/go.mod" >&2
    return 1
  fi
  command -v go >/dev/null 2>&1 || missing+=(golang-go)
  # Debian's minimal roots have no CA bundle, and the module proxy is reached over HTTPS.
  [ -f /etc/ssl/certs/ca-certificates.crt ] || missing+=(ca-certificates)
  install_missing "${missing[@]}"
  if ! command -v go >/dev/null 2>&1; then
    echo "== no go command, and none could be installed (Debian: golang-go)" >&2
    return 1
  fi
  have=$(go env GOVERSION) || return 1
  if go_at_least "$have" "$need"; then
    echo "== Go: $have ($(command -v go)), go/go.mod needs $need"
    return 0
  fi
  echo "== Go: $have is older than the $need go/go.mod needs; taking $schemastruct_go_toolchain" \
    "from the Go module proxy"
  if go_at_least "$have" 1.21; then
    dir=$(cd / && GOTOOLCHAIN=$schemastruct_go_toolchain go env GOROOT) || return 1
  else
    arch=$(go env GOARCH) || return 1
    # Outside any module, so that go/go.mod's newer go line is not read by the old command.
    json=$(cd / && GO111MODULE=on GOFLAGS= go mod download -json \
      "golang.org/toolchain@v0.0.1-$schemastruct_go_toolchain.linux-$arch") || {
      printf '%s\n' "$json" >&2
      return 1
    }
    dir=$(printf '%s\n' "$json" | sed -n 's/^[[:space:]]*"Dir": "\(.*\)",\{0,1\}$/\1/p')
    if [ -z "$dir" ] || [ ! -f "$dir/bin/go" ]; then
      printf '%s\n' "$json" >&2
      return 1
    fi
    # The tools before bin/go, as the go command does, so that a go that can run finds them so.
    chmod a+x "$dir"/pkg/tool/*/* "$dir"/bin/* || return 1
  fi
  export GOROOT=$dir
  export PATH=$dir/bin:$PATH
  have=$(go env GOVERSION) || return 1
  if [ "$have" != "$schemastruct_go_toolchain" ]; then
    echo "== $dir/bin/go is $have, not $schemastruct_go_toolchain" >&2
    return 1
  fi
  echo "== Go: $have ($dir/bin/go)"
}

# missing_wasm_toolchain: adds to the caller's array `missing` the Debian packages of the
# wasm32-wasi toolchain (cmake/wasm32-wasi.cmake) that are not installed. GNU ar writes no wasm
# symbol index, so llvm-ar is among them.
missing_wasm_toolchain() {
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v clang++-16 >/dev/null 2>&1 || missing+=(clang-16)
  [ -x /usr/lib/llvm-16/bin/wasm-ld ] || missing+=(lld-16)
  [ -f /usr/lib/wasm32-wasi/libc.a ] || missing+=(wasi-libc)
  [ -f /usr/lib/llvm-16/lib/wasm32-wasi/libc++.a ] || missing+=(libc++-16-dev-wasm32)
  [ -f /usr/lib/llvm-16/lib/wasm32-wasi/libc++abi.a ] || missing+=(libc++abi-16-dev-wasm32)
  [ -f /usr/lib/llvm-16/lib/clang/16/lib/wasi/libclang_rt.builtins-wasm32.a ] ||
    missing+=(libclang-rt-16-dev-wasm32)
  command -v llvm-ar-16 >/dev/null 2>&1 || command -v llvm-ar >/dev/null 2>&1 || missing+=(llvm-16)
}
