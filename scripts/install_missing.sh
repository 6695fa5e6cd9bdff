# Sourced by the CI stage scripts: install_missing PACKAGE... installs the Debian packages given,
# which the caller names only when what they provide is missing. As in scripts/test.sh, a package
# that cannot be had does not keep the others out; the step that needs it then fails or skips.
install_missing() {
  [ $# -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    echo "== missing and not installed (needs root and apt-get): $*"
    return 0
  fi
  echo "== installing: $*"
  apt-get update || echo "== apt-get update failed; trying the install anyway"
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"; then
    local package
    for package in "$@"; do
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$package" ||
        echo "== could not install $package"
    done
  fi
  echo "== install step done for: $*"
}
