#!/usr/bin/env bash
# Runs the README's commands as on a new machine: a minimal Debian 12 (bookworm) root made by
# debootstrap from the Debian mirror this machine's apt uses, with only git installed, and a clone
# of this checkout's committed HEAD. Runs the first command there, then the Go set-up of the second
# (scripts/lib.sh's ensure_go, which has to fetch a newer Go than Debian's) and the page's build
# (scripts/web.sh, with Debian's Node.js and npm), with --full the second command too, and prints how long each step took and what each one installed. Needs root.
# Usage: scripts/fresh_root.sh [--full] [--dir DIR] [--new-root] [--keep]
#   --full      also run the second command (the whole test suite)
#   --dir DIR   where the roots and logs are kept (default: /tmp/schemastruct-fresh-root)
#   --new-root  make the root with git anew even when one is kept
#   --keep      leave this run's root (DIR/run) in place to look into
# The root with git (DIR/base) is made once and kept; every run works in a copy of it.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
dir=/tmp/schemastruct-fresh-root
full=0
new_root=0
keep=0

usage() {
  sed -n '7,11s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --full) full=1 ;;
    --dir) [ $# -ge 2 ] || usage; dir=$2; shift ;;
    --new-root) new_root=1 ;;
    --keep) keep=1 ;;
    *) usage ;;
  esac
  shift
done
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_root.sh needs root (debootstrap, chroot and mount)" >&2
  exit 1
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
base=$dir/base
run=$dir/run

# Two runs at once would work in the same roots.
exec 9>"$dir/lock"
flock -n 9 || { echo "another fresh_root.sh run is using $dir" >&2; exit 1; }

summary=()
step_start() {
  step_t0=$EPOCHREALTIME
  echo "== $1"
}
step_end() {
  local seconds
  seconds=$(awk -v a="$step_t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  echo "== $1: ${seconds}s"
  summary+=("$(printf '%-30s %7ss' "$1" "$seconds")")
}

# Mount points under ROOT, deepest first.
mounts_under() {
  awk -v prefix="$1/" 'index($2, prefix) == 1 { print $2 }' /proc/self/mounts | sort -r
}
unmount_all() {
  local point
  for point in $(mounts_under "$1"); do
    umount "$point" 2>/dev/null || umount -l "$point"
  done
}
# A root is removed only with nothing mounted in it: rm -rf through a bind of /dev would empty
# this machine's /dev.
remove_root() {
  [ -e "$1" ] || return 0
  unmount_all "$1"
  if [ -n "$(mounts_under "$1")" ]; then
    echo "still mounted under $1, not removing it:" >&2
    mounts_under "$1" >&2
    exit 1
  fi
  rm -rf --one-file-system "$1"
}
mount_root() {
  mount -t proc proc "$1/proc"
  mount -t sysfs -o ro sysfs "$1/sys"
  mount --rbind /dev "$1/dev"
  mount --make-rslave "$1/dev"
  cp -L --remove-destination /etc/resolv.conf "$1/etc/resolv.conf"
  # This machine's local certificate authorities, as its name servers above: its network may
  # reach HTTPS hosts (the Go module proxy) only through them, and a new machine there has them.
  # The root's ca-certificates, once a command installs it, adds them to its bundle.
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$1/usr/local/share/ca-certificates"
    cp -L /usr/local/share/ca-certificates/*.crt "$1/usr/local/share/ca-certificates/"
  fi
}
cleanup() {
  unmount_all "$base"
  unmount_all "$run"
  if [ $keep -eq 0 ]; then remove_root "$run"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in ROOT with the environment of a new root login.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${SCHEMASTRUCT_FUZZ_SECONDS:+"SCHEMASTRUCT_FUZZ_SECONDS=$SCHEMASTRUCT_FUZZ_SECONDS"} "$@"
}
packages() {
  in_root "$1" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' |
    LC_ALL=C sort
}
# installed LABEL ROOT BEFORE: prints the packages ROOT has now and did not have in BEFORE.
installed() {
  local added count
  added=$(LC_ALL=C comm -13 <(printf '%s\n' "$3") <(packages "$2"))
  count=$(printf '%s' "$added" | grep -c . || true)
  echo "== $1 installed $count packages:"
  printf '%s\n' "$added" | tr '\n' ' ' | fold -s -w 96 | sed 's/ *$//; s/^/   /'
  echo
  summary+=("$(printf '%-30s %7s packages' "  installed" "$count")")
}

# The Debian mirror of this machine's apt: the first enabled deb source of bookworm, or of this
# machine's own release, in one-line or deb822 form. Only these files are read by apt.
apt_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  {
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      awk -v c="$codename" '$1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == "bookworm" || $(i + 1) == c) print $i
      }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk -v c="$codename" 'BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          key = tolower($i); sub(/:.*/, "", key); value = $i; sub(/^[^:]*:[ \t]*/, "", value)
          if (key == "types") types = " " value " "
          else if (key == "uris") uris = value
          else if (key == "suites") suites = " " value " "
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled != "no" && types ~ / deb / &&
            (suites ~ / bookworm / || suites ~ (" " c " "))) { split(uris, u, " "); print u[1] }
      }' "$file"
    done
  } | head -n 1
}

echo "== roots and logs in $dir"
if [ $new_root -eq 1 ] || [ ! -e "$dir/base.made" ]; then
  # A root whose making did not finish is never used: base.made is written last.
  rm -f "$dir/base.made"
  remove_root "$base"
  if ! command -v debootstrap >/dev/null 2>&1; then
    step_start "installing debootstrap on this machine"
    apt-get update || echo "== apt-get update failed; trying the install anyway"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
    step_end "install debootstrap"
  fi
  mirror=$(apt_mirror)
  if [ -z "$mirror" ]; then
    echo "no Debian mirror for bookworm in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
    exit 1
  fi
  step_start "debootstrap --variant=minbase bookworm from $mirror (log: $dir/debootstrap.log)"
  if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$dir/debootstrap.log" 2>&1; then
    tail -n 30 "$dir/debootstrap.log"
    exit 1
  fi
  step_end "debootstrap"
  echo "== debootstrap installed $(packages "$base" | wc -l) packages"
  summary+=("$(printf '%-30s %7s packages' "  installed" "$(packages "$base" | wc -l)")")

  mount_root "$base"
  before=$(packages "$base")
  step_start "apt-get install git"
  in_root "$base" apt-get update -q
  in_root "$base" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends git
  step_end "install git"
  installed "git" "$base" "$before"
  # A new machine has no package lists yet: each command has to fetch them itself.
  in_root "$base" apt-get clean
  find "$base/var/lib/apt/lists" -mindepth 1 -maxdepth 1 -type f -delete
  unmount_all "$base"
  date -u '+%Y-%m-%d %H:%M UTC' >"$dir/base.made"
else
  echo "== reusing the root with git made $(cat "$dir/base.made") (--new-root makes it anew)"
fi

remove_root "$run"
step_start "copying the root with git"
cp -a "$base" "$run"
step_end "copy root"
mount_root "$run"

commit=$(git -C "$repo" rev-parse HEAD)
step_start "cloning $repo at ${commit:0:12}"
if [ -n "$(git -C "$repo" status --porcelain)" ]; then
  echo "== the checkout has uncommitted changes; the clone has only what is committed"
fi
git clone -q --no-hardlinks "$repo" "$run/root/schemastruct"
git -C "$run/root/schemastruct" checkout -q --detach "$commit"
step_end "clone"

# The commands are read from the cloned README, so what runs is what a reader would type: the
# first sh block under the heading "## Building from source and the full test suite".
heading="## Building from source and the full test suite"
mapfile -t commands < <(awk -v heading="$heading" '$0 == heading { under = 1; next }
  under && /^## / { exit }
  under && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$run/root/schemastruct/README.md")
if [ ${#commands[@]} -ne 2 ]; then
  echo "the README's first sh block under \"$heading\" should hold two commands; it holds" \
    "${#commands[@]}" >&2
  exit 1
fi
for tool in cmake g++ make; do
  if in_root "$run" sh -c "command -v $tool" >/dev/null; then
    echo "the root with git already has $tool, so it is not a new machine" >&2
    exit 1
  fi
done

failed=0
# run_command LABEL LOG COMMAND: runs COMMAND in the clone, its output shown and kept in LOG.
run_command() {
  local before status=0
  before=$(packages "$run")
  step_start "$1: $3 (log: $2)"
  in_root "$run" bash -c "cd /root/schemastruct && $3" 2>&1 | tee "$2" || status=$?
  step_end "$1"
  installed "$1" "$run" "$before"
  if [ $status -ne 0 ]; then
    echo "== FAILED: $1 exited with status $status"
    failed=1
  fi
  return $status
}

if run_command "first command" "$dir/first.log" "${commands[0]}"; then
  want=$run/root/schemastruct/tests/cases/person.go
  if tail -n "$(wc -l <"$want")" "$dir/first.log" | cmp -s - "$want"; then
    echo "== the first command printed the Go structs of examples/person.schema.json"
  else
    echo "== FAILED: the first command's output does not end with tests/cases/person.go"
    failed=1
  fi
fi
# The Go set-up the test command's Go stages make: Debian 12's own Go is older than go/go.mod
# needs, so the toolchain named in scripts/lib.sh has to come from the Go module proxy.
toolchain=$(sed -n 's/^schemastruct_go_toolchain=//p' "$run/root/schemastruct/scripts/lib.sh")
if [ -z "$toolchain" ]; then
  echo "== FAILED: scripts/lib.sh names no schemastruct_go_toolchain"
  failed=1
elif run_command "Go set-up" "$dir/go.log" "source scripts/lib.sh && ensure_go && go version"; then
  if tail -n 1 "$dir/go.log" | grep -q "^go version $toolchain "; then
    echo "== the Go set-up left $toolchain on PATH"
  else
    echo "== FAILED: after the Go set-up, go version is not $toolchain"
    failed=1
  fi
fi
# The page's set-up: Debian 12's own Node.js and npm, the npm packages from the lockfile, and
# the build that `bash scripts/web.sh serve` serves.
if run_command "page build" "$dir/web.log" "bash scripts/web.sh build"; then
  if [ -f "$run/root/schemastruct/build/web/index.html" ] &&
    cmp -s "$run/root/schemastruct/build/web/schemastruct.wasm" \
      "$run/root/schemastruct/go/internal/wasm/schemastruct.wasm"; then
    echo "== the page was built with $(in_root "$run" node --version) and holds the committed .wasm"
  else
    echo "== FAILED: the page build left no build/web/index.html with the committed .wasm"
    failed=1
  fi
fi
if [ $full -eq 1 ]; then
  run_command "second command" "$dir/second.log" "${commands[1]}" || true
fi

echo
echo "== summary ($(nproc) cores)"
printf '%s\n' "${summary[@]}"
if [ $failed -ne 0 ]; then
  echo "== fresh root check FAILED"
  exit 1
fi
echo "== fresh root check passed"
