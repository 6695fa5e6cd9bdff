#!/usr/bin/env bash
# The tool's sources outside platform/ build on every platform: they include no header of an
# operating system, only the C++ library, intrinsics and our own headers.
# Usage: tests/portable_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"
found=$(git ls-files 2>/dev/null '*.h' '*.cc' || find . -name '*.h' -o -name '*.cc')
found=$(printf '%s\n' "$found" | grep -v -E '(^|/)(platform|tests|fuzz|bench)/|_test\.cc$' || true)
# Headers of the C++ library have no ".h"; the intrinsics headers are the compiler's.
bad=$(printf '%s\n' "$found" | xargs grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]+\.h>' |
  grep -v -E '<(emmintrin|immintrin|tmmintrin|smmintrin|nmmintrin|arm_neon|wasm_simd128)\.h>' || true)
if [ -n "$bad" ]; then
  echo "operating-system or C headers outside platform/:"
  echo "$bad"
  exit 1
fi
echo "no operating-system header outside platform/"
