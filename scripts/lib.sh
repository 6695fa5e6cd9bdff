# Sourced by scripts/build.sh, scripts/test.sh and the CI stage scripts; not run on its own.

schemastruct_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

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
