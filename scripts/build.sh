#!/usr/bin/env bash
# The build command: installs what building the tool needs when it is missing (cmake, g++, make),
# builds the tool into build/ and prints the Go structs it writes for the bundled example schema.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh

# 1. Install what is missing, and only that.
missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v make >/dev/null 2>&1 || missing+=(make)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    echo "== missing: ${missing[*]}; install them (Debian: apt-get install ${missing[*]})" \
      "and run this again" >&2
    exit 1
  fi
  echo "== installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update || echo "== apt-get update failed; trying the install anyway"
  finish_stopped_install
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# 2. Only the tool is built; scripts/test.sh builds the tests. build/ may hold the test command's
#    settings, and building the tool must not need GoogleTest all the same.
echo "== build"
configure build -DSCHEMASTRUCT_REQUIRE_TESTS=OFF
cmake --build build -j"$(nproc)" --target schemastruct

echo "== Go structs for examples/person.schema.json"
./build/schemastruct -i examples/person.schema.json
