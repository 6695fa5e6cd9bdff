#!/usr/bin/env python3
"""Runs two builds of schemastruct, each through its own emulator words (wine, qemu-aarch64,
setpriv), and compares standard output, standard error and the exit status byte for byte: on a
sample of the corpus (N .json files spread evenly over the sorted names, the first included, 600
by default), and on the failures and paths of tool_cases.py, each in a scratch folder made anew
for each build, whose files after the run are compared too. Both builds of a case run in the same folder and through
the same path (a link to the build), so that the program name and every path they print are
the same.

A case that differs is run again, up to twice, for the emulators' own failures (see
compare_builds.sh), and each rerun is listed.

Usage: compare_programs.py --platform linux|windows --reference PROGRAM --candidate PROGRAM
         [--reference-emulator WORDS] [--candidate-emulator WORDS] [--jobs N] [--show]
         [--corpus DIR [--count N]]
         [--table [--scratch DIR] [--unprivileged-uid UID | --privileged-why TEXT]
                  [--c-drive DIR] [--dosdevices DIR]]
--unprivileged-uid: the emulator words run the builds as UID (the table's folders are given to
it); --privileged-why: they run with every permission, so the cases that need one refused skip
with this reason. --c-drive: wine's drive C: folder; --dosdevices: wine's dosdevices folder,
where a share for the UNC cases is made.
"""

import argparse
import concurrent.futures
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout for the import below
from tool_cases import CASES, expand, make_fixture  # noqa: E402

RUN_TIMEOUT = 600
SECONDS = []  # the wall time of every run


class Side:
    def __init__(self, program, emulator):
        self.program = os.path.realpath(program)
        self.emulator = shlex.split(emulator)


def run(words, cwd, stdout=None):
    """Runs words in cwd, with standard output captured, or a full device ("full"), or a pipe
    whose reader is gone, with SIGPIPE ignored ("closed"); gives (stdout, stderr, status)."""
    started = time.time()
    out, action = subprocess.PIPE, signal.SIG_DFL
    if stdout == "full":
        out = os.open("/dev/full", os.O_WRONLY)
    elif stdout == "closed":
        reader, out = os.pipe()
        os.close(reader)
        action = signal.SIG_IGN
    try:
        p = subprocess.run(words, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.PIPE, timeout=RUN_TIMEOUT,
                           preexec_fn=lambda: signal.signal(signal.SIGPIPE, action))
        result = p.stdout or b"", p.stderr, p.returncode
    except subprocess.TimeoutExpired as e:
        result = e.stdout or b"", (e.stderr or b"") + b"<timed out>", None
    finally:
        if out != subprocess.PIPE:
            os.close(out)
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
            mode = oct(os.lstat(path).st_mode & 0o7777)
            if os.path.islink(path):
                seen.append((rel, "link", os.readlink(path)))
            elif os.path.isdir(path):
                seen.append((rel, "dir", mode))
            else:
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError as e:
                    data = f"<unreadable: {e.strerror}>".encode()
                seen.append((rel, "file", mode, data))
    return seen


def chown_tree(root, uid):
    os.chown(root, uid, uid)
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            os.chown(os.path.join(top, name), uid, uid, follow_symlinks=False)


def table_case(opts, sides, index, case):
    """Runs one case with both builds: (results, why it was skipped)."""
    if case.needs == "unprivileged" and opts.privileged_why:
        return None, opts.privileged_why
    if case.needs == "c-drive" and not opts.c_drive:
        return None, "no wine drive C: given"
    if case.needs == "unc" and not opts.unc_share:
        return None, "no wine dosdevices folder given to serve a share from"
    base = opts.c_drive_scratch if case.needs == "c-drive" else opts.table_scratch
    folder = os.path.join(base, f"case{index:02d}")
    exe = "schemastruct.exe" if opts.platform == "windows" else "schemastruct"
    args = expand(case.args, folder, opts.platform, opts.c_drive, opts.unc_share)
    results = []
    for side in sides:
        shutil.rmtree(folder, ignore_errors=True)
        make_fixture(folder, opts.platform)
        link = os.path.join(folder, ".prog", exe)
        os.makedirs(os.path.dirname(link))
        os.symlink(side.program, link)
        if opts.unprivileged_uid is not None:
            chown_tree(folder, opts.unprivileged_uid)
        out, err, status = run(side.emulator + [link] + args, folder, case.stdout)
        results.append((out, err, status, snapshot(folder)))
    shutil.rmtree(folder, ignore_errors=True)
    return results, None


def corpus_case(opts, sides, rel):
    arg = rel
    if opts.platform == "windows" and rel in opts.backslashed:
        arg = rel.replace("/", "\\")
    return [run(side.emulator + [side.program, "-i", arg], opts.corpus) for side in sides], None


def describe(result):
    return f"status {result[2]}, stderr: {result[1][:300].decode(errors='replace')!r}"


def compare(label, opts, task, items, with_files):
    """Runs task(item) for every (name, known, item) on opts.jobs threads, runs what differs
    again, and reports; gives whether the builds agreed."""
    started = time.time()
    runs_before = len(SECONDS)
    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        done = list(pool.map(lambda i: task(i[2]), items))
    ran = time.time() - started
    differ, reruns, skipped, known, mended = [], [], [], [], []
    for (name, known_why, item), (results, why) in zip(items, done):
        if why:
            skipped.append(f"{name}: {why}")
            continue
        if opts.show:
            print(f"   {name}: {describe(results[0])}, {len(results[0][0])} bytes out")
        first = results
        for _ in range(0 if results[0] == results[1] or known_why else 2):
            results, _ = task(item)
            if results[0] == results[1]:
                reruns.append(f"{name} (first run: {describe(first[1])})")
                break
        if known_why:
            (mended if results[0] == results[1] else known).append((name, known_why, results))
        elif results[0] != results[1]:
            differ.append((name, results))
    compared = len(items) - len(skipped)
    slowest = max(SECONDS[runs_before:], default=0)
    print(f"== compare: {label}: {compared - len(differ) - len(known)} of {compared} identical "
          f"(stdout, stderr, status{', files' if with_files else ''}), {len(reruns)} of them on "
          f"a rerun, {len(known)} known to differ; {len(SECONDS) - runs_before} runs in "
          f"{ran:.0f} s, the slowest {slowest:.1f} s")
    for line in reruns:
        print(f"   rerun: {line}")
    for line in skipped:
        print(f"   skipped: {line}")
    for name, why, (ref, new) in known:
        print(f"   known to differ: {name}: {why}")
        print(f"     reference: {describe(ref)}\n     candidate: {describe(new)}")
    for name, why, _ in mended:
        print(f"   now identical, though marked as known to differ ({why}): {name}; drop the "
              f"mark in tool_cases.py")
    for name, (ref, new) in differ[:20]:
        print(f"   differs: {name}")
        for what, i in (("stdout", 0), ("stderr", 1), ("status", 2), ("files", 3)):
            if i < len(ref) and ref[i] != new[i]:
                print(f"     {what}: reference {str(ref[i])[:400]}")
                print(f"     {what}: candidate {str(new[i])[:400]}")
    return not differ and not mended


def compare_corpus(opts, sides):
    opts.corpus = os.path.realpath(opts.corpus)
    names = []
    for top, _, files in os.walk(opts.corpus):
        for f in files:
            path = os.path.join(top, f)
            if f.endswith(".json") and os.path.isfile(path) and not os.path.islink(path):
                names.append("./" + os.path.relpath(path, opts.corpus))
    names.sort(key=lambda s: s.encode())
    count = min(opts.count, len(names))
    sample = [names[i * len(names) // count] for i in range(count)]
    # On Windows every other file is named with backslashes.
    opts.backslashed = set(sample[1::2])
    items = [(rel, None, rel) for rel in sample]
    label = f"{opts.corpus}, {count} of its {len(names)} files spread evenly in sorted order"
    return compare(label, opts, lambda rel: corpus_case(opts, sides, rel), items, False)


def compare_table(opts, sides):
    made = [tempfile.mkdtemp(prefix="schemastruct-table-", dir=opts.scratch)]
    opts.table_scratch = made[0]
    opts.c_drive_scratch = opts.unc_share = unc_link = None
    if opts.c_drive:
        opts.c_drive = os.path.realpath(opts.c_drive)
        opts.c_drive_scratch = tempfile.mkdtemp(prefix="schemastruct-table-", dir=opts.c_drive)
        made.append(opts.c_drive_scratch)
    try:
        for folder in made:
            os.chmod(folder, 0o755)
            if opts.unprivileged_uid is not None:
                os.chown(folder, opts.unprivileged_uid, opts.unprivileged_uid)
        if opts.dosdevices:
            opts.unc_share = os.path.basename(opts.table_scratch)
            server = os.path.join(opts.dosdevices, "unc", "localhost")
            os.makedirs(server, exist_ok=True)
            unc_link = os.path.join(server, opts.unc_share)
            os.symlink(opts.table_scratch, unc_link)
        items = [(c.name, c.known, (i, c)) for i, c in enumerate(CASES)
                 if c.where in (None, opts.platform)]
        return compare(f"{opts.platform} failures and paths", opts,
                       lambda ic: table_case(opts, sides, *ic), items, True)
    finally:
        if unc_link:
            os.unlink(unc_link)
        for folder in made:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(usage=__doc__.split("Usage: ")[1].split("\n--")[0])
    p.add_argument("--platform", choices=["linux", "windows"], required=True)
    p.add_argument("--reference", required=True)
    p.add_argument("--candidate", required=True)
    p.add_argument("--reference-emulator", default="")
    p.add_argument("--candidate-emulator", default="")
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--show", action="store_true", help="print what each case gave")
    p.add_argument("--corpus")
    p.add_argument("--count", type=int, default=600)
    p.add_argument("--table", action="store_true")
    p.add_argument("--scratch")
    p.add_argument("--unprivileged-uid", type=int)
    p.add_argument("--privileged-why", default="")
    p.add_argument("--c-drive")
    p.add_argument("--dosdevices")
    opts = p.parse_args()
    sides = [Side(opts.reference, opts.reference_emulator),
             Side(opts.candidate, opts.candidate_emulator)]
    ok = True
    if opts.corpus:
        ok &= compare_corpus(opts, sides)
    if opts.table:
        ok &= compare_table(opts, sides)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
