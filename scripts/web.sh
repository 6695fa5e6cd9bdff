#!/usr/bin/env bash
# The page that runs the tool's WebAssembly module in a browser (web/). Installs what is missing:
# Node.js and npm, the page's npm packages from web/package-lock.json, and for the tests and the
# benchmark Debian's chromium.
#   bash scripts/web.sh build [OUT]   the page into OUT (build/web), and its ZIP
#   bash scripts/web.sh serve [PORT]  builds it and serves it on http://127.0.0.1:PORT/ (8000)
#   bash scripts/web.sh test          checks the refusal marks against the module's failure
#                                     record (no browser), builds the page twice (the bytes must agree),
#                                     unpacks the ZIP and runs the browser tests on it against
#                                     build/schemastruct
#   bash scripts/web.sh bench [--quick] [--make-inputs PATH]  the page's speed in headless Chromium,
#                                     as one table; PATH is the bench build's make_inputs, for its
#                                     realistic 10 MB and 50 MB schemas
#   bash scripts/web.sh screenshots [OUTDIR]  the README's screenshots of the page, desktop and
#                                     phone, into OUTDIR (docs), made small by pngquant and optipng
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/lib.sh
what=${1:-build}
shift || true

missing=()
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
if [ "$what" = test ] || [ "$what" = bench ] || [ "$what" = screenshots ]; then
  command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
    [ -n "${CHROMIUM:-}" ] || missing+=(chromium)
fi
if [ "$what" = screenshots ]; then
  command -v pngquant >/dev/null 2>&1 || missing+=(pngquant)
  command -v optipng >/dev/null 2>&1 || missing+=(optipng)
fi
install_missing "${missing[@]}"

# The npm packages, exactly as the lockfile gives them; again only when the lockfile changed.
stamp=web/node_modules/.schemastruct-lock
if ! cmp -s web/package-lock.json "$stamp" 2>/dev/null; then
  echo "== web: npm ci ($(node --version), npm $(npm --version))"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi

version=$(sed -n 's/^project(schemastruct VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# build OUT: the page into OUT, and OUT.zip holding it in one folder, with fixed times and modes
# so that the same sources give the same ZIP.
build() {
  local out=$1
  node web/build.mjs "$out" >/dev/null
  python3 - "$out" "schemastruct-page-$version" <<'PY'
import os, sys, zipfile
out, top = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out + ".zip", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in sorted(os.listdir(out)):
        info = zipfile.ZipInfo(f"{top}/{name}", date_time=(1980, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(out, name), "rb") as f:
            z.writestr(info, f.read())
PY
}

case $what in
build)
  out=${1:-build/web}
  build "$out"
  echo "== web: page in $out/ ($(du -sb "$out" | cut -f1) bytes), archive $out.zip"
  ;;
serve)
  port=${1:-8000}
  build build/web
  echo "== web: open http://127.0.0.1:$port/ (Ctrl-C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
  ;;
test)
  started=$(date +%s)
  if [ ! -x build/schemastruct ]; then
    configure build -DSCHEMASTRUCT_WERROR=ON
    cmake --build build -j"$(nproc)" --target schemastruct
  fi
  # First, being quick: the page marks a refusal where the module's failure record points.
  node --test --test-reporter=spec web/test/failure_mark.test.mjs
  build build/web
  build build/web-again
  if ! diff -r build/web build/web-again >/dev/null || ! cmp -s build/web.zip build/web-again.zip; then
    echo "== web: two builds of the page differ:" >&2
    diff -r build/web build/web-again >&2 || true
    exit 1
  fi
  rm -rf build/web-again build/web-again.zip build/web-unpacked
  python3 -m zipfile -e build/web.zip build/web-unpacked
  echo "== web: page reproducible ($(du -sb build/web | cut -f1) bytes); testing the unpacked ZIP"
  SCHEMASTRUCT_PAGE="$repo/build/web-unpacked/schemastruct-page-$version" \
    SCHEMASTRUCT_NATIVE="$repo/build/schemastruct" \
    SCHEMASTRUCT_SHARED="${SCHEMASTRUCT_SHARED:-$repo/../shared}" \
    node --test --test-reporter=spec web/test/page.test.mjs
  echo "== web: stage done in $(($(date +%s) - started)) s"
  ;;
bench)
  build build/web
  node web/bench/page_bench.mjs "$@"
  ;;
screenshots)
  build build/web
  node web/bench/screenshots.mjs "$@"
  ;;
*)
  echo "usage: bash scripts/web.sh build [OUT] | serve [PORT] | test | bench [--quick] [--make-inputs PATH] | screenshots [OUTDIR]" >&2
  exit 2
  ;;
esac
