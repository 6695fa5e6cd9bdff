#!/usr/bin/env python3
"""The layers include only downward, and no two files include each other.

Each folder of the tool may include its own headers and those of the folders it is listed with
below; a folder's tests may also include the test support in tests/support/. A file and its header
count as one (read_file-posix.cc is read_file), and no such file may reach itself through the
includes of others. Usage: layer_includes.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

# What each folder may include besides itself, from the bottom up.
LAYERS = {
    "base": [],
    "platform": ["base"],
    "json": ["base"],
    "jsonschema": ["base", "json"],
    "gostruct": ["base", "jsonschema"],
    "cmd/schemastruct": ["base", "platform", "json", "jsonschema", "gostruct"],
}
# Folders on top, which may include every layer.
TOP = ["tests", "fuzz", "bench"]
SUPPORT = "tests/support"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    for folder in sorted(LAYERS, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    for folder in TOP:
        if path.startswith(folder + "/"):
            return folder
    return None


def unit_of(path):
    stem = path.rsplit(".", 1)[0]
    return re.sub(r"-(posix|win32|wasi)$", "", stem)


def resolve(source, written):
    """The tree path an include names: from the top, else beside the file."""
    for candidate in (written, os.path.join(os.path.dirname(source), written)):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(candidate):
            return candidate
    return None


def main():
    os.chdir(sys.argv[1] if len(sys.argv) > 1 else ".")
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, text=True)
    if listed.returncode == 0:
        files = listed.stdout.split()
    else:  # a tree without git: every file below
        files = [os.path.relpath(os.path.join(d, f)) for d, _, names in os.walk(".")
                 for f in names]
    files = [f for f in files if f.endswith((".h", ".cc")) and os.path.isfile(f)]

    faults = []
    edges = {}
    for source in files:
        own = folder_of(source)
        if own is None:
            continue
        is_test = source.endswith("_test.cc") or own in TOP
        with open(source, encoding="utf-8", errors="replace") as text:
            written_all = INCLUDE.findall(text.read())
        for written in written_all:
            target = resolve(source, written)
            if target is None:
                continue  # a system or generated header
            theirs = folder_of(target)
            if target.startswith(SUPPORT + "/"):
                allowed = is_test or source.startswith(SUPPORT + "/")
            elif own in TOP:
                allowed = True
            else:
                allowed = theirs == own or theirs in LAYERS[own]
            if not allowed:
                faults.append(f"{source} includes {target}, of a layer above or beside it")
            a, b = unit_of(source), unit_of(target)
            if a != b:
                edges.setdefault(a, set()).add(b)

    # Loops among the units: Tarjan's strongly connected components, without recursion.
    index, low, on_stack, stack, loops = {}, {}, set(), [], []
    counter = 0
    for root in list(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    loops.append(sorted(component))
    for loop in loops:
        faults.append("files that include each other: " + ", ".join(loop))

    if faults:
        print("\n".join(faults))
        return 1
    print(f"includes run downward in {len(files)} files, and no two include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
