#!/usr/bin/env bash
# Runs a Windows program under wine in the prefix that ci_windows.sh makes below DIR: the
# emulator through which CMake and ctest run the Windows build's programs. Called by root, it runs
# wine as uid 65534, since wine run by root lets root write a file whose read-only attribute is
# set, which Windows refuses to anyone; unless DIR/wine-as-root exists, which ci_windows.sh
# leaves where uid 65534 cannot reach DIR.
# Usage: wine.sh DIR PROGRAM [ARG...]
set -euo pipefail

dir=$1
shift
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX="$dir/wine" HOME="$dir/wine-home" WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and their installers would only be looked for.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine makes the host's names of files from Windows names with the locale's character set: in the
# POSIX locale of a login without LANG (a new Debian root), a name that is not ASCII turns into
# other bytes or cannot be made at all. C.UTF-8 is in every Debian C library.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi
run=("$wine")
# Without address-space randomisation: with it, about one start in 3,000 failed here before the
# program ran ("failed to map the shared user data"), ending with status 1 and no word.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R "${run[@]}")
fi
if [ "$(id -u)" -eq 0 ] && [ ! -e "$dir/wine-as-root" ]; then
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
fi
exec "${run[@]}" "$@"
