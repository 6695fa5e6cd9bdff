#!/usr/bin/env bash
# Formats every tracked C++ source with clang-format; with --check only reports what would change.
# Usage: format.sh [--check]
set -euo pipefail

cd "$(dirname "$0")/.."
if [ "${1:-}" = --check ]; then
  git ls-files -z '*.h' '*.cc' | xargs -0 -r clang-format --dry-run --Werror
elif [ $# -eq 0 ]; then
  git ls-files -z '*.h' '*.cc' | xargs -0 -r clang-format -i
else
  echo "usage: $0 [--check]" >&2
  exit 2
fi
