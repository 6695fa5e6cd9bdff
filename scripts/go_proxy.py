#!/usr/bin/env python3
"""Makes a module proxy folder (GOPROXY=file://FOLDER) holding the Go module under go/ at one
version, from the checkout as it stands: FOLDER/MODULE/@v/list, VERSION.info, VERSION.mod and
VERSION.zip, laid out as a proxy serves them. The zip follows the go command's module zip rules:
only files that git lists (as they are in the working tree), each under "MODULE@VERSION/", no
nested module, no vendored package, no symlink, valid file names without case-insensitive
duplicates, and the size limits. A module in a subfolder of its repository gets the repository's
LICENSE when it has none of its own, as the go command does when it fetches one from version
control, so the zip is the one a user would download.

Usage: go_proxy.py REPOSITORY VERSION FOLDER
"""

import datetime
import json
import os
import subprocess
import sys
import unicodedata
import zipfile

MODULE_DIR = "go"
MAX_ZIP_FILES_SIZE = 500 << 20
MAX_GO_MOD = 16 << 20
MAX_LICENSE = 16 << 20
# The punctuation a file name in a module may hold, besides letters and digits.
NAME_PUNCTUATION = set("!#$%&()+,-.=@[]^_{}~ ")
WINDOWS_RESERVED = {"CON", "PRN", "AUX", "NUL"} | {f"COM{i}" for i in range(1, 10)} | {
    f"LPT{i}" for i in range(1, 10)}


def module_path(go_mod):
    for line in go_mod.decode().splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == "module":
            return words[1].strip('"'), None
    return None, "no module line in go.mod"


def escape(path):
    """The proxy's case encoding: an upper-case letter becomes "!" and its lower case."""
    return "".join("!" + c.lower() if c.isupper() else c for c in path)


def name_error(path):
    """Why PATH cannot be a file in a module zip, or None."""
    for elem in path.split("/"):
        if elem in ("", ".", ".."):
            return f"empty, . or .. element in {path!r}"
        if elem.endswith("."):
            return f"trailing dot in {path!r}"
        for c in elem:
            if c.isascii() and not (c.isalnum() or c in NAME_PUNCTUATION):
                return f"character {c!r} not allowed in {path!r}"
            if not c.isascii() and not unicodedata.category(c).startswith("L"):
                return f"character {c!r} not allowed in {path!r}"
        short = elem.split(".", 1)[0]
        if short.upper() in WINDOWS_RESERVED:
            return f"{path!r} uses the reserved Windows name {short}"
        suffix = short.rpartition("~")[2]
        if "~" in short and suffix and suffix.isascii() and suffix.isdigit():
            return f"{path!r} looks like a Windows short name"
    return None


def vendored(path):
    """A file of a vendored package, which a module zip leaves out (vendor/modules.txt stays)."""
    if path.startswith("vendor/"):
        rest = path[len("vendor/"):]
    elif "/vendor/" in path:
        rest = path[path.index("/vendor/") + len("/vendor/"):]
    else:
        return False
    return "/" in rest


def module_files(repo):
    """The files of the module: (path in the module, path on disk), or an error."""
    listed = subprocess.run(["git", "-C", repo, "ls-files", "-z", "--", MODULE_DIR],
                            check=True, capture_output=True).stdout.decode().split("\0")
    paths = [p[len(MODULE_DIR) + 1:] for p in listed if p.startswith(MODULE_DIR + "/")]
    nested = {os.path.dirname(p) for p in paths if os.path.basename(p) == "go.mod" and "/" in p}
    files, seen = [], {}
    for path in sorted(paths):
        disk = os.path.join(repo, MODULE_DIR, path)
        if any(path.startswith(n + "/") for n in nested) or vendored(path):
            continue
        if os.path.islink(disk) or not os.path.isfile(disk):
            continue  # a symlink is never packed; a file deleted in the checkout is not there
        why = name_error(path)
        if why:
            return None, why
        folded = path.casefold()
        if folded in seen:
            return None, f"{path!r} and {seen[folded]!r} differ only in case"
        seen[folded] = path
        files.append((path, disk))
    if "LICENSE" not in seen.values() and os.path.isfile(os.path.join(repo, "LICENSE")):
        files.append(("LICENSE", os.path.join(repo, "LICENSE")))
    return files, None


def commit_time(repo):
    out = subprocess.run(["git", "-C", repo, "log", "-1", "--format=%ct"], check=True,
                         capture_output=True).stdout.decode().strip()
    when = datetime.datetime.fromtimestamp(int(out), datetime.timezone.utc)
    return when.strftime("%Y-%m-%dT%H:%M:%SZ")


def make_proxy(repo, version, folder):
    with open(os.path.join(repo, MODULE_DIR, "go.mod"), "rb") as f:
        go_mod = f.read()
    path, err = module_path(go_mod)
    if err:
        return err
    files, err = module_files(repo)
    if err:
        return err
    total = 0
    for name, disk in files:
        size = os.path.getsize(disk)
        total += size
        limit = {"go.mod": MAX_GO_MOD, "LICENSE": MAX_LICENSE}.get(name)
        if limit is not None and size > limit:
            return f"{name} is {size} bytes, more than {limit}"
    if total > MAX_ZIP_FILES_SIZE:
        return f"the module's files hold {total} bytes, more than {MAX_ZIP_FILES_SIZE}"

    versions = os.path.join(folder, escape(path), "@v")
    os.makedirs(versions, exist_ok=True)
    base = os.path.join(versions, version)
    # Fixed times and order, so the same checkout gives the same zip.
    with zipfile.ZipFile(base + ".zip", "w", zipfile.ZIP_DEFLATED) as z:
        for name, disk in files:
            info = zipfile.ZipInfo(f"{path}@{version}/{name}", date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(disk, "rb") as f:
                z.writestr(info, f.read())
    with open(base + ".mod", "wb") as f:
        f.write(go_mod)
    with open(base + ".info", "w") as f:
        json.dump({"Version": version, "Time": commit_time(repo)}, f)
    listed = set()
    if os.path.exists(os.path.join(versions, "list")):
        with open(os.path.join(versions, "list")) as f:
            listed = set(f.read().split())
    with open(os.path.join(versions, "list"), "w") as f:
        f.write("".join(v + "\n" for v in sorted(listed | {version})))
    print(f"{path}@{version}: {len(files)} files, {total} bytes, in {versions}")
    return None


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    err = make_proxy(*sys.argv[1:])
    if err:
        print(f"go_proxy.py: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
