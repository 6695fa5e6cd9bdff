#!/usr/bin/env python3
"""Runs two builds of schemastruct, each through its own emulator words (wine, qemu-aarch64,
setpriv), and compares standard output, standard error and the exit status byte for byte: on a
sample of the corpus (every Nth .json file in sorted order), and on a table of failures and paths
that each run meets in a scratch folder made anew for it, where the files the run leaves are
compared too. Both builds of a table case run in the same folder, through the same path (a link
to the build), so that the program name and every path they print are the same.

A case that differs is run again, up to twice, for the emulators' own failures (see
compare_builds.sh), and each rerun is listed.

Usage: compare_programs.py --platform linux|windows --reference PROGRAM --candidate PROGRAM
         [--reference-emulator WORDS] [--candidate-emulator WORDS] [--scratch DIR]
         [--corpus DIR --every N] [--table] [--unprivileged-uid UID | --privileged-why TEXT]
         [--c-drive DIR] [--dosdevices DIR] [--jobs N]
         [--show]
"""

import argparse
import concurrent.futures
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

RUN_TIMEOUT = 600
SECONDS = []  # the wall time of every run, for the slowest one in the report


def schema(name):
    """A small schema whose output names it, so a run that opens the wrong file shows."""
    return ('{"$schema": "x", "id": "%s", "type": "object", "properties": '
            '{"%s_field": {"type": "string"}}}\n' % (name, name.lower())).encode()


LONG_ELEMENT = "l" * 40
LONG_DEPTH = 7  # with the scratch folder, well past Windows' 260 characters


def make_fixture(root, platform):
    """The files every table case starts from."""
    os.makedirs(root)
    files = {
        "in.json": schema("person"),
        "bad.json": b'{"$schema": "x", "properties": {"a": {"type": "string"},\n',
        "sub dir/na\u00efve \u00fc.json": schema("naive"),
        "real/in.json": schema("real"),
        "100%.json": schema("percent"),
        "a%2Fb.json": schema("encoded"),
        "%2E": schema("dot"),
        "/".join([LONG_ELEMENT] * LONG_DEPTH) + "/in.json": schema("long"),
    }
    if platform == "linux":
        files["back\\slash.json"] = schema("backslash")
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(root, "folder"))
    os.makedirs(os.path.join(root, "real", "deeper"))
    os.symlink("real/deeper", os.path.join(root, "link"))
    os.symlink("loop", os.path.join(root, "loop"))
    os.symlink("missing-target.go", os.path.join(root, "dangling.go"))
    with open(os.path.join(root, "ro.go"), "wb") as f:
        f.write(b"keep me\n")
    os.chmod(os.path.join(root, "ro.go"), 0o444)
    with open(os.path.join(root, "noread.json"), "wb") as f:
        f.write(schema("noread"))
    os.chmod(os.path.join(root, "noread.json"), 0)


# The table: name, arguments, where it applies ("linux", "windows" or both when None), and what
# the case needs ("unprivileged": a refused permission; "c-drive": the folder on wine's drive C:).
# In the arguments {D} is the case's folder as the platform writes it, {S} the separator, {C}
# the folder's own name; the Windows forms {DF} (forward slashes), {DR} (no drive, from the
# root of the current one), {DU} (\\?\ prefix) and {DD} (\\.\ device prefix) stand for it too,
# and with "unc" so do {DS} (\\localhost\SHARE\FOLDER, a share that wine serves from its
# dosdevices/unc folder), {DS1} (the same with one leading backslash) and {DSF} (forward slashes).
CASES = [
    # The failures.
    ("no arguments", [], None, None),
    ("empty -i", ["-i="], None, None),
    ("missing file", ["-i", "missing.json"], None, None),
    ("missing file, absolute", ["-i", "{D}{S}missing.json"], None, None),
    ("folder as input", ["-i", "folder"], None, None),
    ("working folder as input", ["-i", "."], None, None),
    ("parent folder as input", ["-i", ".."], None, None),
    ("folder as output", ["-i", "in.json", "-o", "folder"], None, None),
    ("missing output folder", ["-i", "in.json", "-o", "nodir{S}out.go"], None, None),
    ("output below a file", ["-i", "in.json", "-o", "in.json{S}out.go"], None, None),
    ("output the user may not write", ["-i", "in.json", "-o", "ro.go"], None, "unprivileged"),
    ("-o naming the input", ["-i", "in.json", "-o", "in.json"], None, None),
    ("-o naming the input by its absolute path", ["-i", "in.json", "-o", "{D}{S}in.json"], None,
     None),
    ("input the user may not read", ["-i", "noread.json"], None, "unprivileged"),
    ("input the user may not read, with -o", ["-i", "noread.json", "-o", "out.go"], None,
     "unprivileged"),
    ("syntax error", ["-i", "bad.json", "-o", "out.go"], None, None),
    ("usage listing", ["-h"], None, None),
    ("usage listing, --help=yes", ["--help=yes"], None, None),
    ("unknown flag", ["-x"], None, None),
    ("unknown flag after -i", ["-i", "in.json", "-x"], None, None),
    ("flag without its value", ["-i"], None, None),
    ("bad flag syntax", ["---i"], None, None),
    # Runs that succeed, and the paths.
    ("standard output, a package", ["-i", "in.json", "-p", "models"], None, None),
    ("output file", ["-i", "in.json", "-o", "out.go"], None, None),
    ("absolute paths", ["-i", "{D}{S}in.json", "-o", "{D}{S}out.go"], None, None),
    ("spaces and non-ASCII", ["-i", "sub dir{S}na\u00efve \u00fc.json", "-o",
                              "sub dir{S}\u00e9t\u00e9 out.go"], None, None),
    ("relative with ..", ["-i", "..{S}{C}{S}in.json", "-o", "..{S}{C}{S}out.go"], None, None),
    (".. behind a symbolic link", ["-i", "link{S}..{S}in.json"], None, None),
    ("a symbolic link loop", ["-i", "loop"], None, None),
    ("output through a dangling symbolic link", ["-i", "in.json", "-o", "dangling.go"], None,
     None),
    ("trailing separator on a file", ["-i", "in.json{S}"], None, None),
    ("percent signs in names", ["-i", "100%.json", "-o", "50%.go"], None, None),
    ("an escape-like name", ["-i", "a%2Fb.json"], None, None),
    ("a name that reads as an escaped dot", ["-i", "%2E"], None, None),
    ("a long path", ["-i", "{D}{S}" + "{S}".join([LONG_ELEMENT] * LONG_DEPTH) + "{S}in.json"],
     None, None),
    ("a name too long", ["-i", "n" * 300 + ".json"], None, None),
    ("a backslash in a name", ["-i", "back\\slash.json"], "linux", None),
    ("output to /dev/stdout", ["-i", "in.json", "-o", "/dev/stdout"], "linux", None),
    ("output to /dev/null", ["-i", "in.json", "-o", "/dev/null"], "linux", None),
    ("drive letter, backslashes", ["-i", "{D}\\in.json", "-o", "{D}\\out.go"], "windows", None),
    ("drive letter, forward slashes", ["-i", "{DF}/in.json", "-o", "{DF}/out.go"], "windows",
     None),
    ("drive and a relative path", ["-i", "Z:in.json", "-o", "Z:out.go"], "windows", None),
    ("root of the current drive", ["-i", "{DR}\\in.json"], "windows", None),
    ("mixed separators and ..", ["-i", "sub dir/..\\in.json"], "windows", None),
    ("drive C:", ["-i", "{D}\\in.json", "-o", "{D}\\out.go"], "windows", "c-drive"),
    ("drive C:, relative", ["-i", "in.json", "-o", "..\\{C}\\out.go"], "windows", "c-drive"),
    ("a drive root as input", ["-i", "C:\\"], "windows", None),
    ("names differing in case", ["-i", "IN.JSON", "-o", "Out.Go"], "windows", None),
    ("a trailing dot", ["-i", "in.json.", "-o", "out.go."], "windows", None),
    ("the device NUL", ["-i", "in.json", "-o", "NUL"], "windows", None),
    ("the \\\\?\\ prefix on a drive path", ["-i", "{DU}\\in.json", "-o", "{DU}\\out.go"], "windows", None),
    ("the \\\\.\\ prefix on a drive path", ["-i", "{DD}\\in.json", "-o", "{DD}\\out.go"], "windows", None),
    ("UNC, a share", ["-i", "{DS}\\in.json", "-o", "{DS}\\out.go"], "windows", "unc"),
    ("UNC, a share behind \\\\?\\UNC", ["-i", "\\\\?\\UNC{DS1}\\in.json", "-o",
                                       "\\\\?\\UNC{DS1}\\out.go"], "windows", "unc"),
    ("UNC, a share with forward slashes", ["-i", "{DSF}/in.json"], "windows", "unc"),
    ("UNC, a share that is not there", ["-i", "\\\\localhost\\no-such-share\\in.json"], "windows",
     "unc"),
]


def windows_path(path, c_drive):
    if c_drive and (path + "/").startswith(c_drive + "/"):
        return "C:" + (path[len(c_drive):] or "\\").replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def expand(args, folder, platform, c_drive, unc_share):
    if platform == "windows":
        d = windows_path(folder, c_drive)
        words = {"D": d, "S": "\\", "DF": d.replace("\\", "/"), "DR": d[2:], "DU": "\\\\?\\" + d,
                 "DD": "\\\\.\\" + d}
    else:
        words = {"D": folder, "S": "/"}
    words["C"] = os.path.basename(folder)
    if unc_share:
        words["DS"] = f"\\\\localhost\\{unc_share}\\{words['C']}"
        words["DS1"] = words["DS"][1:]
        words["DSF"] = words["DS"].replace("\\", "/")
    return [a.format(**words) for a in args]


def run(words, args, cwd):
    started = time.time()
    try:
        p = subprocess.run(words + args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=RUN_TIMEOUT)
        result = p.stdout, p.stderr, p.returncode
    except subprocess.TimeoutExpired as e:
        result = e.stdout or b"", (e.stderr or b"") + b"<timed out>", None
    SECONDS.append(time.time() - started)
    return result


def snapshot(root):
    """What the folder holds: every entry's type, mode, and content or link target."""
    seen = []
    for top, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(top, name)
            rel = os.path.relpath(path, root)
            if rel.startswith(".prog"):
                continue
            st = os.lstat(path)
            if os.path.islink(path):
                seen.append((rel, "link", os.readlink(path)))
            elif os.path.isdir(path):
                seen.append((rel, "dir", oct(st.st_mode & 0o7777)))
            else:
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError as e:
                    data = f"<unreadable: {e.strerror}>".encode()
                seen.append((rel, "file", oct(st.st_mode & 0o7777), data))
    return seen


def chown_tree(root, uid):
    os.chown(root, uid, uid)
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            os.chown(os.path.join(top, name), uid, uid, follow_symlinks=False)


class Side:
    def __init__(self, program, emulator):
        self.program = os.path.realpath(program)
        self.emulator = shlex.split(emulator)


def table_case(opts, sides, index, case):
    """Runs one table case with both builds; gives (name, results, skipped-why)."""
    name, args, where, needs = case
    if needs == "unprivileged" and opts.privileged_why:
        return name, None, opts.privileged_why
    if needs == "c-drive" and not opts.c_drive:
        return name, None, "no wine drive C: given"
    if needs == "unc" and not opts.unc_share:
        return name, None, "no wine dosdevices folder given to serve a share from"
    base = opts.c_drive_scratch if needs == "c-drive" else opts.table_scratch
    folder = os.path.join(base, f"case{index:02d}")
    exe = "schemastruct.exe" if opts.platform == "windows" else "schemastruct"
    results = []
    for side in sides:
        shutil.rmtree(folder, ignore_errors=True)
        make_fixture(folder, opts.platform)
        os.makedirs(os.path.join(folder, ".prog"))
        link = os.path.join(folder, ".prog", exe)
        os.symlink(side.program, link)
        if opts.unprivileged_uid is not None:
            chown_tree(folder, opts.unprivileged_uid)
        words = side.emulator + [link]
        out, err, status = run(words, expand(args, folder, opts.platform, opts.c_drive, opts.unc_share), folder)
        results.append((out, err, status, snapshot(folder)))
    shutil.rmtree(folder, ignore_errors=True)
    return name, results, None


def corpus_case(opts, sides, rel):
    arg = rel
    if opts.platform == "windows" and opts.backslash(rel):
        arg = rel.replace("/", "\\")
    return rel, [run(side.emulator + [side.program], ["-i", arg], opts.corpus) for side in sides]


def describe(result):
    out, err, status = result[:3]
    return f"status {status}, stderr: {err[:300].decode(errors='replace')!r}"


def compare(label, opts, task, keys, skipped_names):
    """Runs task(key) for every key on opts.jobs threads, reruns what differs, and reports."""
    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        done = list(pool.map(task, keys))
    ran = time.time() - started
    differ, reruns, skipped, compared = [], [], [], 0
    for key, (name, results, why) in zip(keys, done):
        if why:
            skipped.append(f"{name}: {why}")
            continue
        compared += 1
        if opts.show:
            print(f"   {name}: {describe(results[0])}, {len(results[0][0])} bytes out")
        if results[0] == results[1]:
            continue
        first = results
        for _ in range(2):
            _, results, _ = task(key)
            if results[0] == results[1]:
                reruns.append(f"{name} (first run: {describe(first[1])})")
                break
        else:
            differ.append((name, results))
    same = compared - len(differ)
    print(f"== compare: {label}: {same} of {compared} identical (stdout, stderr, status"
          f"{', files' if skipped_names else ''}), {len(reruns)} of them on a rerun; "
          f"{ran:.0f} s")
    for line in reruns:
        print(f"   rerun: {line}")
    for line in skipped:
        print(f"   skipped: {line}")
    for name, (ref, new) in differ[:20]:
        print(f"   differs: {name}")
        for what, i in (("stdout", 0), ("stderr", 1), ("status", 2), ("files", 3)):
            if i < len(ref) and ref[i] != new[i]:
                print(f"     {what}: reference {str(ref[i])[:400]}")
                print(f"     {what}: candidate {str(new[i])[:400]}")
    return not differ


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--platform", choices=["linux", "windows"], required=True)
    p.add_argument("--reference", required=True)
    p.add_argument("--candidate", required=True)
    p.add_argument("--reference-emulator", default="")
    p.add_argument("--candidate-emulator", default="")
    p.add_argument("--scratch", default=None)
    p.add_argument("--corpus")
    p.add_argument("--every", type=int, default=1)
    p.add_argument("--table", action="store_true")
    p.add_argument("--unprivileged-uid", type=int)
    p.add_argument("--privileged-why", default="")
    p.add_argument("--c-drive")
    p.add_argument("--dosdevices")
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--show", action="store_true", help="print what each case gave")
    opts = p.parse_args()
    sides = [Side(opts.reference, opts.reference_emulator),
             Side(opts.candidate, opts.candidate_emulator)]
    ok = True

    if opts.corpus:
        opts.corpus = os.path.realpath(opts.corpus)
        names = []
        for top, _, files in os.walk(opts.corpus):
            for f in files:
                path = os.path.join(top, f)
                if f.endswith(".json") and os.path.isfile(path) and not os.path.islink(path):
                    names.append("./" + os.path.relpath(path, opts.corpus))
        names.sort(key=lambda s: s.encode())
        sample = names[::opts.every]
        # On Windows every other file is named with backslashes.
        odd = set(sample[1::2])
        opts.backslash = lambda rel: rel in odd

        def task(rel):
            name, results = corpus_case(opts, sides, rel)
            return name, results, None

        label = f"{opts.corpus}, every {opts.every}. of {len(names)} files"
        ok &= compare(label, opts, task, sample, False)

    if opts.table:
        made = []
        scratch = tempfile.mkdtemp(prefix="schemastruct-table-", dir=opts.scratch)
        made.append(scratch)
        opts.table_scratch = scratch
        opts.c_drive_scratch = None
        if opts.c_drive:
            opts.c_drive = os.path.realpath(opts.c_drive)
            opts.c_drive_scratch = tempfile.mkdtemp(prefix="schemastruct-table-",
                                                    dir=opts.c_drive)
            made.append(opts.c_drive_scratch)
        for folder in made:
            os.chmod(folder, 0o755)
            if opts.unprivileged_uid is not None:
                os.chown(folder, opts.unprivileged_uid, opts.unprivileged_uid)
        opts.unc_share = None
        unc_link = None
        if opts.dosdevices:
            opts.unc_share = os.path.basename(scratch)
            server = os.path.join(opts.dosdevices, "unc", "localhost")
            os.makedirs(server, exist_ok=True)
            unc_link = os.path.join(server, opts.unc_share)
            os.symlink(scratch, unc_link)
        cases = [(i, c) for i, c in enumerate(CASES) if c[2] in (None, opts.platform)]
        try:
            ok &= compare(f"{opts.platform} failures and paths", opts,
                          lambda ic: table_case(opts, sides, *ic), cases, True)
        finally:
            if unc_link:
                os.unlink(unc_link)
            for folder in made:
                shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
