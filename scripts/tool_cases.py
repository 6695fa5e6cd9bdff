"""The failures and paths that compare_programs.py runs both builds of the tool on: the scratch
folder each case starts from, and the table of cases."""

import collections
import os

LONG_ELEMENT = "l" * 40
LONG_DEPTH = 7  # with the scratch folder, well past Windows' 260 characters


def schema(name):
    """A small schema whose output names it, so a run that opens the wrong file shows."""
    return ('{"$schema": "x", "id": "%s", "type": "object", "properties": '
            '{"%s_field": {"type": "string"}}}\n' % (name, name.lower())).encode()


def make_fixture(root, platform):
    """The files every case starts from, in root, which must not exist yet."""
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
    # Wine shows a file without write permission as one with the read-only attribute.
    with open(os.path.join(root, "ro.go"), "wb") as f:
        f.write(b"keep me\n")
    os.chmod(os.path.join(root, "ro.go"), 0o444)
    with open(os.path.join(root, "noread.json"), "wb") as f:
        f.write(schema("noread"))
    os.chmod(os.path.join(root, "noread.json"), 0)


# One case: its name, the arguments, where it applies ("linux", "windows", or None for both),
# what it needs ("unprivileged": a permission refused; "c-drive": its folder on wine's drive C:;
# "unc": a share that wine serves), its standard output when that is not a pipe that is read
# ("full": a full device; "closed": a pipe no longer read, SIGPIPE ignored), and, for a
# difference that is known and reported but not yet mended, why the builds differ: such a case
# fails the comparison once the builds agree, so that the mark goes.
Case = collections.namedtuple("Case", "name args where needs stdout known",
                              defaults=(None, None, None, None))

# In the arguments, {D} is the case's folder as the platform writes it, {S} the separator and
# {C} the folder's own name. On Windows {DF} is {D} with forward slashes, {DR} without its
# drive (from the root of the current one), {DU} behind the \\?\ prefix and {DD} behind the
# \\.\ prefix; with "unc", {DS} is the folder as \\localhost\SHARE\FOLDER, {DS1} the same with
# one leading backslash and {DSF} with forward slashes.
LONG_PATH = "{S}".join([LONG_ELEMENT] * LONG_DEPTH)
CASES = [
    # The failures.
    Case("no arguments", []),
    Case("empty -i", ["-i="]),
    Case("missing file", ["-i", "missing.json"]),
    Case("missing file, absolute", ["-i", "{D}{S}missing.json"]),
    Case("folder as input", ["-i", "folder"]),
    Case("working folder as input", ["-i", "."]),
    Case("parent folder as input", ["-i", ".."]),
    Case("folder as output", ["-i", "in.json", "-o", "folder"]),
    Case("missing output folder", ["-i", "in.json", "-o", "nodir{S}out.go"]),
    Case("output below a file", ["-i", "in.json", "-o", "in.json{S}out.go"]),
    Case("output the user may not write", ["-i", "in.json", "-o", "ro.go"],
         needs="unprivileged"),
    Case("-o naming the input", ["-i", "in.json", "-o", "in.json"]),
    Case("-o naming the input by its absolute path", ["-i", "in.json", "-o", "{D}{S}in.json"]),
    Case("input the user may not read", ["-i", "noread.json"], needs="unprivileged"),
    Case("input the user may not read, with -o", ["-i", "noread.json", "-o", "out.go"],
         needs="unprivileged"),
    Case("syntax error", ["-i", "bad.json", "-o", "out.go"]),
    Case("usage listing", ["-h"]),
    Case("usage listing, --help=yes", ["--help=yes"]),
    Case("unknown flag", ["-x"]),
    Case("unknown flag after -i", ["-i", "in.json", "-x"]),
    Case("flag without its value", ["-i"]),
    Case("bad flag syntax", ["---i"]),
    Case("standard output a full device", ["-i", "in.json"], stdout="full"),
    Case("standard output a pipe no longer read", ["-i", "in.json"], stdout="closed"),
    Case("output to a full device", ["-i", "in.json", "-o", "/dev/full"], "linux"),
    Case("output to a full device", ["-i", "in.json", "-o", "Z:\\dev\\full"], "windows"),
    # Runs that succeed, and the paths.
    Case("standard output, a package", ["-i", "in.json", "-p", "models"]),
    Case("output file", ["-i", "in.json", "-o", "out.go"]),
    Case("absolute paths", ["-i", "{D}{S}in.json", "-o", "{D}{S}out.go"]),
    Case("spaces and non-ASCII",
         ["-i", "sub dir{S}na\u00efve \u00fc.json", "-o", "sub dir{S}\u00e9t\u00e9 out.go"]),
    Case("relative with ..", ["-i", "..{S}{C}{S}in.json", "-o", "..{S}{C}{S}out.go"]),
    # The kernel resolves ".." after the link (real/in.json); Windows cuts it off first.
    Case(".. behind a symbolic link", ["-i", "link{S}..{S}in.json"]),
    Case("a symbolic link loop", ["-i", "loop"]),
    Case("output through a dangling symbolic link", ["-i", "in.json", "-o", "dangling.go"]),
    Case("trailing separator on a file", ["-i", "in.json{S}"]),
    # Names that hold what the module's path encoding uses.
    Case("percent signs in names", ["-i", "100%.json", "-o", "50%.go"]),
    Case("an escape-like name", ["-i", "a%2Fb.json"]),
    Case("a name that reads as an escaped dot", ["-i", "%2E"]),
    Case("a long path", ["-i", "{D}{S}" + LONG_PATH + "{S}in.json"]),
    Case("a name too long", ["-i", "n" * 300 + ".json"]),
    Case("a backslash in a name", ["-i", "back\\slash.json"], "linux"),
    Case("output to /dev/stdout", ["-i", "in.json", "-o", "/dev/stdout"], "linux"),
    Case("output to /dev/null", ["-i", "in.json", "-o", "/dev/null"], "linux"),
    Case("drive letter, backslashes", ["-i", "{D}\\in.json", "-o", "{D}\\out.go"], "windows"),
    Case("drive letter, forward slashes", ["-i", "{DF}/in.json", "-o", "{DF}/out.go"],
         "windows"),
    Case("a drive and a relative path", ["-i", "Z:in.json", "-o", "Z:out.go"], "windows"),
    Case("root of the current drive", ["-i", "{DR}\\in.json"], "windows"),
    Case("mixed separators and ..", ["-i", "sub dir/..\\in.json"], "windows"),
    Case("drive C:", ["-i", "{D}\\in.json", "-o", "{D}\\out.go"], "windows", "c-drive"),
    Case("drive C:, relative", ["-i", "in.json", "-o", "..\\{C}\\out.go"], "windows", "c-drive"),
    Case("a drive root as input", ["-i", "C:\\"], "windows"),
    Case("names differing in case", ["-i", "IN.JSON", "-o", "Out.Go"], "windows"),
    Case("a trailing dot", ["-i", "in.json.", "-o", "out.go."], "windows"),
    Case("the device NUL", ["-i", "in.json", "-o", "NUL"], "windows"),
    Case("the \\\\?\\ prefix on a drive path", ["-i", "{DU}\\in.json", "-o", "{DU}\\out.go"],
         "windows"),
    Case("the \\\\.\\ prefix on a drive path", ["-i", "{DD}\\in.json", "-o", "{DD}\\out.go"],
         "windows"),
    Case("a long path behind \\\\?\\", ["-i", "{DU}\\" + LONG_PATH + "\\in.json"], "windows"),
    Case("UNC, a share", ["-i", "{DS}\\in.json", "-o", "{DS}\\out.go"], "windows", "unc"),
    Case("UNC, a share behind \\\\?\\UNC",
         ["-i", "\\\\?\\UNC{DS1}\\in.json", "-o", "\\\\?\\UNC{DS1}\\out.go"], "windows", "unc"),
    Case("UNC, a share with forward slashes", ["-i", "{DSF}/in.json"], "windows", "unc"),
    Case("UNC, a share that is not there", ["-i", "\\\\localhost\\no-such-share\\in.json"],
         "windows", "unc"),
]


def windows_path(path, c_drive):
    """The path wine gives a Linux path: below c_drive on C:, anywhere else on Z:."""
    if c_drive and (path + "/").startswith(c_drive + "/"):
        return "C:" + (path[len(c_drive):] or "\\").replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def expand(args, folder, platform, c_drive, unc_share):
    """The arguments of a case whose folder is folder (see CASES)."""
    if platform == "windows":
        d = windows_path(folder, c_drive)
        words = {"D": d, "S": "\\", "DF": d.replace("\\", "/"), "DR": d[2:],
                 "DU": "\\\\?\\" + d, "DD": "\\\\.\\" + d}
    else:
        words = {"D": folder, "S": "/"}
    words["C"] = os.path.basename(folder)
    if unc_share:
        words["DS"] = f"\\\\localhost\\{unc_share}\\{words['C']}"
        words["DS1"] = words["DS"][1:]
        words["DSF"] = words["DS"].replace("\\", "/")
    return [a.format(**words) for a in args]
