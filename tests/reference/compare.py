#!/usr/bin/env python3
"""Runs schemastruct and the Python model side by side and compares what they print.

    compare.py --binary PATH corpus      every .json under ../shared (exit 77 when absent)
    compare.py --binary PATH generated   command-line cases and seeded random schemas

Both sides run in a scratch directory of their own with the same relative paths, so messages
that name files match. Compared: standard output, the exit status, standard error (a syntax
error only as such, a refusal to generate only by its prefix) and the files left behind.
"""

import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schemastruct_model  # noqa: E402

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHARED_DIR = os.path.join(os.path.dirname(REPO_ROOT), "shared")
SKIP_STATUS = 77

SYNTAX_LINE = re.compile(
    rb"\A(Failed to parse the input JSON schema with error  syntax error at line )"
    rb"[0-9?]+, column [0-9?]+: [^\n]*\n\Z")
REFUSAL_LINE = re.compile(rb"\A(Failed to generate the Go source with error  )[^\n]*\n\Z")


def normalise_stderr(err):
    for pattern in (SYNTAX_LINE, REFUSAL_LINE):
        match = pattern.match(err)
        if match:
            return match.group(1) + b"...\n"
    return err


# ---------------------------------------------------------------------------------------------
# Running one case on both sides.

class Case:
    """One invocation: arguments after the invocation name, and files to lay out first."""

    def __init__(self, name, args, files=None, input_path=None):
        self.name = name
        self.args = args
        self.files = files or {}
        self.input_path = input_path  # a corpus file, for the report


def lay_out(directory, files):
    os.makedirs(directory)
    for relative, data in files.items():
        path = os.path.join(directory, relative)
        if data is None:
            os.makedirs(path)
        else:
            with open(path, "wb") as handle:
                handle.write(data)


def snapshot(directory):
    """Every file below the directory with its bytes, so side effects can be compared."""
    found = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as handle:
                found[os.path.relpath(path, directory)] = handle.read()
    return found


def run_binary(binary, case, directory):
    proc = subprocess.run([binary] + case.args, cwd=directory, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    return proc.stdout, proc.stderr, proc.returncode


def run_model(binary, case, directory):
    previous = os.getcwd()
    os.chdir(directory)
    try:
        return schemastruct_model.run([binary] + case.args)
    finally:
        os.chdir(previous)


def show(data, limit=4000):
    text = data.decode("utf-8", errors="backslashreplace")
    return text if len(text) <= limit else text[:limit] + "\n[... %d more]" % (len(text) - limit)


def describe_difference(tool, model):
    """A readable account of how the tool's result differs from the model's, or None."""
    parts = []
    labels = ["stdout", "stderr", "status", "files"]
    for label, got, want in zip(labels, tool, model):
        if got == want:
            continue
        if label == "status":
            parts.append("status: tool %d, model %d" % (got, want))
            continue
        if label == "files":
            got = b"".join(b"== %s\n%s" % (k.encode(), v) for k, v in sorted(got.items()))
            want = b"".join(b"== %s\n%s" % (k.encode(), v) for k, v in sorted(want.items()))
        diff = difflib.unified_diff(
            show(want).splitlines(keepends=True), show(got).splitlines(keepends=True),
            "model " + label, "tool " + label, n=2)
        parts.append("".join(line if line.endswith("\n") else line + "\n" for line in diff))
    return "".join(p if p.endswith("\n") else p + "\n" for p in parts) if parts else None


def compare_case(binary, case, scratch):
    """Returns (case name, difference text or None)."""
    root = tempfile.mkdtemp(dir=scratch)
    try:
        results = []
        for side, runner in (("tool", run_binary), ("model", run_model)):
            directory = os.path.join(root, side)
            lay_out(directory, case.files)
            try:
                out, err, status = runner(binary, case, directory)
            except subprocess.TimeoutExpired:
                out, err, status = b"", b"(timed out)", -1
            except Exception as error:  # a model crash is a finding too
                out, err, status = b"", ("(model raised %r)" % error).encode(), -1
            results.append((out, normalise_stderr(err), status, snapshot(directory)))
        return case.name, describe_difference(results[0], results[1])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def compare_batch(binary, cases, scratch):
    sys.setrecursionlimit(20000)
    return [compare_case(binary, case, scratch) for case in cases]


# ---------------------------------------------------------------------------------------------
# Fixed command-line cases.

PERSON = (b'{"$schema": "x", "id": "person", "properties": {"name": {"type": "string"},'
          b' "home": {"$ref": "#/definitions/address"}}, "definitions": {"address":'
          b' {"properties": {"street_name": {"type": "string"}}}}}\n')


def command_line_cases():
    both = {"a.json": PERSON, "b.json": PERSON.replace(b"person", b"other")}
    rows = [
        ("no arguments", [], {}),
        ("only -o", ["-o", "out.txt"], {}),
        ("-h", ["-h"], {}), ("-help", ["-help"], {}), ("--help", ["--help"], {}),
        ("-help=yes", ["-help=yes"], {}), ("-h after -i", ["-i", "a.json", "-h"], both),
        ("undefined -x", ["-x"], {}), ("undefined --x=1", ["--x=1"], {}),
        ("undefined -I", ["-I"], {}), ("-i without value", ["-i"], {}),
        ("---i", ["---i"], {}), ("-=x", ["-=x"], {}), ("--=x", ["--=x"], {}),
        ("error after -i", ["-i", "a.json", "-x"], both),
        ("last -i wins", ["-i", "a.json", "-i", "b.json"], both),
        ("-i=", ["-i=a.json"], both), ("--i", ["--i", "a.json"], both),
        ("--i=", ["--i=a.json"], both), ("-i==", ["-i==a.json"], {"=a.json": PERSON}),
        ("-i -o", ["-i", "-o"], {"-o": PERSON}),
        ("-i empty after =", ["-i="], {}), ("-i empty", ["-i", ""], {}),
        ("-i dash", ["-i", "-"], {"-": PERSON}),
        ("non-option first", ["a.json", "-i", "b.json"], both),
        ("after --", ["-i", "a.json", "--", "-x"], both),
        ("extra argument", ["-i", "a.json", "extra", "-x"], both),
        ("lone dash stops", ["-i", "a.json", "-", "-x"], both),
        ("empty argument stops", ["-i", "a.json", "", "-x"], both),
        ("input is a directory", ["-i", "dir"], {"dir": None}),
        ("missing input", ["-i", "missing.json"], {}),
        ("empty input", ["-i", "empty.json"], {"empty.json": b""}),
        ("empty package", ["-p", "", "-i", "a.json"], both),
        ("package models", ["-p=models", "-i", "a.json"], both),
        ("package with spaces", ["-p", "a b;c//d", "-i", "a.json"], both),
        ("package value with dash", ["-p", "-x", "-i", "a.json"], both),
        ("output file", ["-i", "a.json", "-o", "out.go"], both),
        ("empty output means stdout", ["-i", "a.json", "-o", ""], both),
        ("existing output truncated", ["-i", "a.json", "-o", "out.go"],
         dict(both, **{"out.go": b"x" * 5000})),
        ("output over input", ["-i", "a.json", "-o", "a.json"], both),
        ("output in missing directory", ["-i", "a.json", "-o", "nodir/out.go"], both),
        ("output is a directory", ["-i", "a.json", "-o", "dir"], dict(both, dir=None)),
        ("output not written after parse failure", ["-i", "empty.json", "-o", "out.go"],
         {"empty.json": b"", "out.go": b"keep"}),
        ("output full device", ["-i", "a.json", "-o", "/dev/full"], both),
        ("-i --", ["-i", "--"], {"--": PERSON}),
        ("-o without value", ["-i", "a.json", "-o"], both),
        ("-p without value", ["-i", "a.json", "-p"], both),
        ("-- first", ["--", "-i", "a.json"], both),
        ("value holding =", ["-i=a.json=b"], {"a.json=b": PERSON}),
        ("empty -o after =", ["-i", "a.json", "-o="], both),
        ("-h=", ["-h="], {}), ("--h", ["--h"], {}),
        ("help before an error", ["-help", "-x"], {}),
        ("error before help", ["-x", "-h"], {}),
        ("-ii", ["-ii", "a.json"], both), ("-H", ["-H"], {}),
        ("non-ASCII option", ["-\u00e9"], {}),
        ("--- alone", ["---"], {}), ("-= alone", ["-="], {}),
        ("path bytes kept", ["-i", "missing-\udcff\udce9.json"], {}),
        ("package bytes kept", ["-p", "p\udcff%v\n", "-i", "a.json"], both),
        ("read failure keeps output", ["-o", "out.go"], {"out.go": b"keep"}),
        ("refusal keeps output", ["-i", "bad.json", "-o", "out.go"],
         {"bad.json": b'{"$schema":"x","properties":{"a;b":{}}}', "out.go": b"keep"}),
    ]
    if not os.path.exists("/dev/full"):
        # Without the device (macOS has none) -o would create a plain file in /dev instead.
        print("no /dev/full on this system: its case is left out")
        rows = [row for row in rows if "/dev/full" not in row[1]]
    return [Case("args: " + name, args, files) for name, args, files in rows]


# Hand-picked schemas for rules that random documents reach only by luck.

EDGE_SCHEMAS = [
    ("only $schema", b'{"$schema": "x"}'),
    ("empty $schema", b'{"$schema": ""}'),
    ("null $schema", b'{"$schema": null}'),
    ("$schema then null", b'{"$schema": "x", "$schema": null, "properties": {"a": {}}}'),
    ("$schema in capitals", b'{"$SCHEMA": "x", "properties": {"a": {}}}'),
    ("$schema with long s", b'{"$\xc5\xbfchema": "x", "properties": {"a": {}}}'),
    ("$schema with escaped long s", b'{"$\\u017fchema": "x", "properties": {"a": {}}}'),
    ("nested $schema only", b'{"properties": {"a": {"$schema": "x"}}}'),
    ("nested $schema number", b'{"$schema": "x", "properties": {"a": {"$schema": 1}}}'),
    ("top null", b"null"), ("top array", b"[]"), ("top string", b'"x"'),
    ("top number", b"1"), ("top true", b"true"), ("top false", b"false"),
    ("empty text", b""), ("whitespace only", b" \t\r\n"),
    ("byte-order mark", b'\xef\xbb\xbf{"$schema": "x"}'),
    ("text after value", b'{"$schema": "x"} {}'),
    ("type as array", b'{"$schema": "x", "type": ["object", "null"]}'),
    ("id as number", b'{"$schema": "x", "id": 1}'),
    ("boolean then number", b'{"$schema": "x", "title": true, "id": 5}'),
    ("boolean then array", b'{"$schema": "x", "title": true, "type": []}'),
    ("mismatch then syntax error", b'{"$schema": "x", "title": true, "id": "a",}'),
    ("mismatch without $schema", b'{"title": {}}'),
    ("string entry", b'{"$schema": "x", "properties": {"a\\"b\\\\c\\u0001\\u007f\\n": "s"}}'),
    ("number entry after boolean entry",
     b'{"$schema": "x", "definitions": {"a": true}, "properties": {"b\\t": 2}}'),
    ("string map", b'{"$schema": "x", "Properties": "s"}'),
    ("number map", b'{"$schema": "x", "DEFINITIONS": 0}'),
    ("object into a text", b'{"$schema": "x", "properties": {"a": {"$Ref": {}}}}'),
    ("mismatched key quoting", b'{"$schema": "x", "properties": {"\\u0000\\b\\f\\r\\u00e9": []}}'),
    ("other members read past",
     b'{"$schema": "x", "required": ["a"], "items": {"properties": {"a": null}, "id": 1},'
     b' "additionalProperties": false, "enum": [1, "a", null, {"type": []}],'
     b' "properties": {"a": {"items": {"$ref": 5}}}}'),
    ("empty property", b'{"$schema": "x", "properties": {"a": {}}}'),
    ("null property", b'{"$schema": "x", "properties": {"a": null}}'),
    ("null definition later replaced",
     b'{"$schema": "x", "definitions": {"d": null, "d": {"properties": {"x": {}}}}}'),
    ("null entry then map nulled", b'{"$schema": "x", "properties": {"a": null}, "properties": null}'),
    ("null entries, first in text order",
     b'{"$schema": "x", "properties": {"z": {"definitions": {"q": null}}, "a": null}}'),
    ("null entry before a later mismatch",
     b'{"$schema": "x", "properties": {"a": null}, "title": false}'),
    ("null entry without $schema", b'{"properties": {"a": null}}'),
    ("null entry in a replaced record",
     b'{"$schema": "x", "properties": {"a": {"properties": {"n": null}}, "a": {}}}'),
    ("null entry key quoting", b'{"$schema": "x", "Definitions": {"a\\"\\\\\\u001f\\u007f": null}}'),
    ("both spellings merge",
     b'{"$schema": "x", "properties": {"a": {"type": "string"}, "b": {}},'
     b' "Properties": {"b": {"type": "integer"}, "c": {}}}'),
    ("map then null", b'{"$schema": "x", "properties": {"a": {}}, "properties": null}'),
    ("null then map", b'{"$schema": "x", "properties": null, "properties": {"a": {}}}'),
    ("names differing in case", b'{"$schema": "x", "properties": {"name": {}, "Name": {}, "NAME": {}}}'),
    ("escaped keyword key", b'{"$schema": "x", "\\u0074itle": "t", "propert\\u0069es": {"a": {}}}'),
    ("zero byte kept", b'{"$schema": "\\u0000", "properties": {"a": {"type": "string\\u0000"}}}'),
    ("zero byte in a name", b'{"$schema": "x", "properties": {"a\\u0000": {}}}'),
    ("invalid UTF-8 per byte",
     b'{"$schema": "x", "properties": {"\xe1\x80A\xff\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80": {}}}'),
    ("lone surrogates",
     b'{"$schema": "x", "properties": {"\\ud800\\u0041\\udc00\\ud83d\\ude00\\udbff": {}}}'),
    ("surrogate pair after a high one", b'{"$schema": "x", "properties": {"\\ud800\\ud800\\udc00": {}}}'),
    ("one key from raw, replaced and escaped forms",
     b'{"$schema": "x", "properties": {"\xff": {"type": "string"}, "\\ufffd": {"type": "integer"},'
     b' "\xc3\xa9": {"type": "string"}, "\\u00e9": {"type": "boolean"}, "e\\u0301": {}}}'),
    ("Kelvin and long s keys", b'{"$schema": "x", "\xe2\x84\xaaid": "k", "properties": {"\xe2\x84\xaa": {}, "\xc5\xbf": {}}}'),
    ("dotless and dotted i do not fold", b'{"$schema": "x", "\xc4\xb1d": "a", "\xc4\xb0d": "b", "properties": {"a": {}}}'),
    ("id then property with the same path",
     b'{"$schema": "x", "id": "properties/home", "properties": {"home": {"properties":'
     b' {"street": {}}}, "x": {}}}'),
    ("same path from two definitions",
     b'{"$schema": "x", "definitions": {"b": {"properties": {"geo": {"properties": {"fromb": {}}}}},'
     b' "a": {"properties": {"geo": {"properties": {"froma": {}}}}}}}'),
    ("ref to the root without id", b'{"$schema": "x", "properties": {"self": {"$ref": "#/"}}}'),
    ("ref and own properties", b'{"$schema": "x", "definitions": {"d": {"properties": {"x": {}}}},'
     b' "properties": {"p": {"$ref": "#/definitions/d", "properties": {"y": {}}}}}'),
    ("ref to a definition without properties",
     b'{"$schema": "x", "definitions": {"d": {"type": "string"}}, "properties": {"p": {"$ref": "#/definitions/d"}}}'),
    ("nested definition by pointer",
     b'{"$schema": "x", "definitions": {"outer": {"definitions": {"inner": {"properties": {"x": {}}}}}},'
     b' "properties": {"a": {"$ref": "#/definitions/outer/definitions/inner"},'
     b' "b": {"$ref": "#/definitions/definitions/inner"}}}'),
    ("escaped pointer", b'{"$schema": "x", "definitions": {"a/b": {"properties": {"x": {}}}},'
     b' "properties": {"p": {"$ref": "#/definitions/a~1b"}, "q": {"$ref": "#/definitions/a/b"}}}'),
    ("underscore property", b'{"$schema": "x", "properties": {"_": {"properties": {"x": {}}}}}'),
    ("slash property", b'{"$schema": "x", "properties": {"a/b": {"properties": {"x": {}}}}}'),
    ("struct name collision", b'{"$schema": "x", "definitions": {"address": {"properties": {"d": {}}}},'
     b' "properties": {"address": {"properties": {"p": {}}}}}'),
    ("field name collision", b'{"$schema": "x", "properties": {"foo_bar": {"type": "string"}, "foobar": {"type": "integer"}}}'),
    ("type texts", b'{"$schema": "x", "properties": {"a": {"type": "array"}, "b": {"type": "boolean"},'
     b' "c": {"type": "integer"}, "d": {"type": "null"}, "e": {"type": "number"}, "f": {"type": "object"},'
     b' "g": {"type": "string"}, "h": {"type": "Object"}, "i": {"type": ""}, "j": {}, "k": {"type": null}}}'),
    ("names that print unchanged", b'{"$schema": "x", "id": "schemas/person.json", "properties":'
     b' {"first-name": {}, "a.b": {}, "2nd": {}, "%s%v": {}, "\\u00e9": {}}}'),
    ("id ending in a slash", b'{"$schema": "x", "id": "schemas/", "properties": {"a": {}}}'),
    ("id with #/", b'{"$schema": "x", "id": "a##//", "properties": {"a": {}}}'),
    ("refusal: quote in a struct name", b'{"$schema": "x", "id": "a\\"b", "properties": {"a": {}}}'),
    ("refusal: semicolon in a field name", b'{"$schema": "x", "properties": {"a;b": {}}}'),
    ("refusal: comment in a type", b'{"$schema": "x", "properties": {"/*": {"properties": {"x": {}}}}}'),
    ("refusal: backquote", b'{"$schema": "x", "properties": {"_`": {}}}'),
    ("refusal: semicolon and apostrophe", b'{"$schema": "x", "properties": {"_;": {}, "_\'": {}}}'),
    ("refusal: comment opener joined by removing _", b'{"$schema": "x", "properties": {"a/_*": {}}}'),
    ("allowed: comment closer and apart", b'{"$schema": "x", "properties": {"a*/b": {}, "a/ *": {}, "/": {}}}'),
    ("refusal: line feed", b'{"$schema": "x", "properties": {"_\\n": {}}}'),
    ("refusal: DEL in a struct name", b'{"$schema": "x", "properties": {"\x7f": {"properties": {"x": {}}}}}'),
]


def edge_cases():
    return [Case("edge: " + name, ["-i", "in.json"], {"in.json": text})
            for name, text in EDGE_SCHEMAS]


# ---------------------------------------------------------------------------------------------
# The random schema generator. Strings are Python texts in which U+DC80..U+DCFF stand for raw
# bytes 0x80..0xFF (invalid UTF-8 on their own) and other surrogates for \u escapes of them.

ORDINARY_NAMES = [
    "a", "b", "c", "name", "Name", "NAME", "zip", "ZIP", "Zip", "foo_bar", "foobar", "Foobar",
    "foo__bar", "_", "__", "", "_id", "id", "ID", "2nd", "2nd_line", "first-name", "a.b",
    "a b", "home", "geo", "address", "street_address", "x_", "é", "élan", "ſ", "\u017fs",
    "\u212a", "k", "ß", "日本", "😀", "~1", "a~1b", "$ref", "$schema", "Root", "root", "*",
    "*x", "%s", "%v", "a%d", "{}", "[]", "x\u00a0", "\ufffd", "title", "type", "items",
    "Properties", "properties", "definitions", "DEFINITIONS",
]
PATH_NAMES = ["a/b", "x/y/z", "/", "a/", "/b", "#/", "a#/b", "#foo", "#", "a##//b",
              "definitions/x", "properties/home", "#/definitions/a"]
UNSAFE_NAMES = ['a"b', "a'b", "a`b", "a\\b", "a;b", "a//b", "a/*b", "x\n", "\t", "\x7f", "\x00",
                "\x1f", "b\r", "//", "/*", "*/", "a*/b"]
BROKEN_NAMES = ["\udcff", "a\udcc3", "\udce9x", "\udced\udca0\udc80", "\udcf0\udc9f\udc98",
                "\ud800", "x\udc00", "\ud83d\ude00", "\ud800\ud800\udc00", "\udbff",
                "\udcc0\udcaf", "\udce0\udc80", "\udcf4\udc90\udc80\udc80"]
IDS = ["person", "schemas/person.json", "http://example.com/root.json", "schemas/",
       "definitions/address", "properties/home", "", "a_b", "#/x", "x#/y", "Root", "urn:x:y",
       "a//b", "/", "_", "definitions/", "properties/properties/geo", "home", "a\\b", "a;b"]
TYPES = ["string", "integer", "number", "boolean", "array", "object", "null", "String",
         "OBJECT", "int", "float", "", "any", "stríng", "object "]
KEYWORDS = ["title", "id", "type", "description", "$ref", "definitions", "properties"]


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def chance(self, p):
        return self.rng.random() < p

    def ws(self):
        r = self.rng.random()
        if r < 0.7:
            return b""
        if r < 0.95:
            return self.rng.choice([b" ", b"\n", b"\t", b"\r\n", b"  ", b" \t\n "])
        # Long runs, for readers that skip whitespace in blocks.
        return bytes(self.rng.choice(b" \t\r\n") for _ in range(self.rng.randrange(1, 70)))

    # Strings -------------------------------------------------------------------------------

    def escape_char(self, c):
        code = ord(c)
        if code > 0xFFFF:
            code -= 0x10000
            return self.escape_code(0xD800 + (code >> 10)) + self.escape_code(0xDC00 + (code & 0x3FF))
        return self.escape_code(code)

    def escape_code(self, code):
        text = "\\u%04x" % code
        return (text.upper().replace("\\U", "\\u") if self.chance(0.3) else text).encode()

    def string(self, s, escape_rate=0.03):
        out = [b'"']
        for c in s:
            code = ord(c)
            if 0xDC80 <= code <= 0xDCFF:
                out.append(bytes([code - 0xDC00]))
            elif 0xD800 <= code <= 0xDFFF:
                out.append(self.escape_code(code))
            elif c in '"\\' or code < 0x20:
                short = {'"': b'\\"', "\\": b"\\\\", "\n": b"\\n", "\r": b"\\r", "\t": b"\\t",
                         "\b": b"\\b", "\f": b"\\f"}.get(c)
                out.append(short if short and self.chance(0.8) else self.escape_char(c))
            elif c == "/" and self.chance(0.2):
                out.append(b"\\/")
            elif self.chance(escape_rate):
                out.append(self.escape_char(c))
            else:
                out.append(c.encode("utf-8"))
        out.append(b'"')
        return b"".join(out)

    def keyword_key(self, word):
        """The key that selects a field, in one of its spellings, or now and then a near miss."""
        r = self.rng.random()
        if r < 0.75:
            s = word
        elif r < 0.85:
            s = "".join(c.upper() if self.chance(0.5) else c for c in word)
        elif r < 0.9:
            s = word.upper()
        elif r < 0.95:
            s = "".join("\u017f" if c in "sS" and self.chance(0.7) else c for c in word)
            if s == word:
                s = word.capitalize()
        else:
            # Near misses: neighbours of the folding characters, look-alikes, other lengths.
            s = self.rng.choice([
                word + "s", word[:-1], " " + word, word + " ", word.replace("e", "\u0435"),
                word + "\x00", word.replace("i", "\u0130"), word.replace("i", "\u0131"),
                "\u212a" + word, word.replace("s", "\u017e"), word.replace("s", "\u0180"),
                word.replace("s", "\u212b"), word.replace("d", "\uff44"), word[1:],
                word.replace("s", "\udcc5\udcbf\udcbf"), word.replace("s", "\udcc5"),
                word.upper().replace("S", "\u017f\u017f")])
        return self.string(s, escape_rate=0.1)
        return self.string(s, escape_rate=0.1)

    # Values read past ----------------------------------------------------------------------

    def number(self):
        return self.rng.choice([b"0", b"-0", b"1", b"-12", b"3.5", b"1e3", b"-2.5E-7", b"1E+2",
                                b"18446744073709551616", b"-18446744073709551615",
                                b"1" + b"0" * 400, b"1e400", b"0.000001"])

    def junk(self, depth):
        r = self.rng.random()
        if depth > 3 or r < 0.25:
            return self.rng.choice([b"true", b"false", b"null", self.number(),
                                    self.string(self.rng.choice(ORDINARY_NAMES)),
                                    self.string(self.broken_name()),
                                    self.string(self.long_text())])
        if r < 0.5:
            items = [self.junk(depth + 1) for _ in range(self.rng.randrange(4))]
            return b"[" + b",".join(self.ws() + i + self.ws() for i in items) + b"]"
        members = []
        for _ in range(self.rng.randrange(4)):
            key = self.rng.choice(KEYWORDS + ["$schema", "items", "x"])
            members.append((self.keyword_key(key), self.junk(depth + 1)))
        return self.obj(members)

    def obj(self, members):
        if not members:
            return b"{" + self.ws() + b"}"
        return b"{" + b",".join(self.ws() + k + self.ws() + b":" + self.ws() + v + self.ws()
                                for k, v in members) + b"}"

    def mismatch(self, expected):
        """A value of a kind that the place (a text, a map or a map entry) does not take."""
        common = [b"1", b"-2.5", b"true", b"false", b"[]", b'["string", "null"]']
        if expected == "text":
            return self.rng.choice(common + [b"{}", b'{"properties": {"x": null}}'])
        return self.rng.choice(common + [b'"text"'])

    # Schemas --------------------------------------------------------------------------------

    def broken_name(self):
        """Raw bytes that are not (all) well-formed UTF-8, or escapes of lone surrogates."""
        if self.chance(0.5):
            return self.rng.choice(BROKEN_NAMES)
        parts = []
        for _ in range(self.rng.randrange(1, 5)):
            r = self.rng.random()
            if r < 0.4:
                parts.append(chr(0xDC80 + self.rng.randrange(0x80)))
            elif r < 0.6:
                parts.append(chr(self.rng.randrange(0xD800, 0xDC80)))
            elif r < 0.8:
                parts.append(self.rng.choice("ab_é€😀ſ"))
            else:
                parts.append(chr(self.rng.randrange(0x20, 0x2FFF)))
        return "".join(parts)

    def long_text(self):
        """A text long enough for block-wise scanning, with escapes at any offset."""
        chars = []
        for _ in range(self.rng.randrange(10, 120)):
            r = self.rng.random()
            if r < 0.03:
                chars.append(self.rng.choice('"\\\n\t/'))
            elif r < 0.05:
                chars.append(chr(0xDC80 + self.rng.randrange(0x80)))
            elif r < 0.07:
                chars.append(self.rng.choice("é€😀ſ\u212a"))
            else:
                chars.append(self.rng.choice("abcdefgh_-. 0123/#"))
        return "".join(chars)

    def name(self, unsafe=None):
        unsafe = self.unsafe if unsafe is None else unsafe
        r = self.rng.random()
        if r < 0.03 * unsafe:
            return self.rng.choice(UNSAFE_NAMES)
        if r < 0.05:
            return self.broken_name()
        if r < 0.06:
            return self.long_text()
        if r < 0.13:
            return self.rng.choice(PATH_NAMES)
        return self.rng.choice(self.names)

    def reference(self):
        n = self.rng.choice(self.names)
        choices = ["#/definitions/" + n, "#/properties/" + n, "#/definitions/properties/" + n,
                   "#/properties/properties/" + n, "#/definitions/definitions/" + n,
                   "#/" + self.id, "#/", "#/Definitions/" + n, "#/definitions/" + n + "/",
                   "definitions/" + n, "#definitions/" + n, "#/definitions/" + n.upper(),
                   "#/properties/definitions/" + n, "other.json#/definitions/" + n, ""]
        return self.rng.choice(choices)

    def text_member(self, word, value):
        if self.chance(self.fault_rate):
            return (self.keyword_key(word), self.mismatch("text"))
        if self.chance(0.03):
            return (self.keyword_key(word), b"null")
        return (self.keyword_key(word), self.string(value))

    def map_member(self, word, depth):
        key = self.keyword_key(word)
        if self.chance(self.fault_rate):
            return (key, self.mismatch("map"))
        if self.chance(0.04):
            return (key, b"null")
        entries = []
        count = self.rng.randrange(1, 6) if depth == 0 else self.rng.randrange(5 if depth < 3 else 3)
        for _ in range(count):
            entry_name = self.string(self.name())
            if self.chance(self.null_rate):
                entries.append((self.string(self.name(unsafe=1.0)), b"null"))
            elif self.chance(self.fault_rate):
                entries.append((self.string(self.name(unsafe=1.0)), self.mismatch("entry")))
            else:
                entries.append((entry_name, self.schema(depth + 1)))
        if entries and self.chance(0.1):
            entries.append((entries[0][0], self.schema(depth + 1)))
        return (key, self.obj(entries))

    def schema(self, depth, root=False):
        members = []
        if root:
            r = self.rng.random()
            if r < 0.9 * (1 - self.fault_rate):
                members.append((self.keyword_key("$schema"), self.string("http://x/schema#")))
            elif r < 0.95:
                members.append((self.keyword_key("$schema"),
                                self.rng.choice([b'""', b"null", b"1", b"[]", b'"\\u0000"'])))
            if self.chance(0.6):
                members.append(self.text_member("id", self.id))
        deep = depth > 5
        if self.chance(0.6):
            members.append(self.text_member("type", self.rng.choice(TYPES)))
        if self.chance(0.15):
            members.append(self.text_member("title", self.name()))
        if self.chance(0.1):
            members.append(self.text_member("description", "some text"))
        if self.chance(0.2 if deep else 0.3):
            members.append(self.text_member("$ref", self.reference()))
        if self.chance(0.9 if root else 0.15 if deep else 0.6):
            members.append(self.map_member("properties", depth))
        if self.chance(0.05 if deep else 0.3):
            members.append(self.map_member("definitions", depth))
        if not root and self.chance(0.05):
            members.append((self.keyword_key("$schema"), self.junk(2)))
        if not root and self.chance(0.05):
            members.append(self.text_member("id", self.rng.choice(IDS)))
        for _ in range(self.rng.randrange(3) if self.chance(0.3) else 0):
            members.append((self.string(self.rng.choice(["items", "required", "$defs", "enum",
                                                         "additionalProperties", "x"])),
                            self.junk(0)))
        if members and self.chance(0.1):  # a keyword repeated later, maybe in another spelling
            word = self.rng.choice(KEYWORDS + (["$schema"] if root else []))
            if word in ("definitions", "properties"):
                members.append(self.map_member(word, depth))
            else:
                members.append(self.text_member(word, self.name()))
        self.rng.shuffle(members)
        if root and members and self.chance(0.5):  # keep "$schema" first now and then
            members.sort(key=lambda m: 0 if m[0].lower().startswith(b'"$') else 1)
        return self.obj(members)

    def chain(self, length):
        """A deep-ish chain of nested definitions and properties."""
        inner = b'{"properties": {"leaf": {"type": "string"}}}'
        for level in range(length):
            word = self.rng.choice(["properties", "definitions"])
            inner = b'{"%s": {"%s": %s}, "type": "object"}' % (
                word.encode(), self.string(self.name())[1:-1], inner)
        return b'{"$schema": "x", "properties": {"top": %s}}' % inner

    def break_syntax(self, text):
        r = self.rng.randrange(10)
        if r == 0:
            return text[:-1]
        if r == 1:
            return text + b","
        if r == 2:
            return b"\xef\xbb\xbf" + text
        if r == 3:
            return text.replace(b":", b"=", 1)
        if r == 4:
            return text.replace(b"}", b",}", 1)
        if r == 5:
            return text + b" x"
        if r == 6:
            return text.replace(b'"', b'"\x01', 1)
        if r == 7:
            return text.replace(b'"', b'"\\x', 1)
        if r == 8:
            return self.rng.choice([b"/* c */", b"\xff", b"\xc3\xa9", b"\x00", b"\x0c"]) + text
        # A bad token as the value of some member.
        token = self.rng.choice([b"NaN", b"-Infinity", b"01", b"-01", b"1.", b".5", b"+1",
                                 b"1e", b"1e+", b"-", b"0x10", b"tru", b"nul", b"True", b"'a'",
                                 b"[1,]", b'{"a":1,}', b'{"a"}', b"[1 2]", b"\xff",
                                 b'"a\xff\\u12"', b'"\\ud800\\uZZZZ"', b'"\t"'])
        spots = [m.start() + 1 for m in re.finditer(rb'\{\s*"', text)]
        if not spots:
            return text + token
        spot = self.rng.choice(spots)
        return text[:spot] + b'"zz":' + token + b"," + text[spot:]

    def mutate(self, text):
        """A few byte-level edits: mostly syntax errors, now and then an odd valid document."""
        data = bytearray(text)
        for _ in range(self.rng.randrange(1, 4)):
            spot = self.rng.randrange(len(data) + 1)
            r = self.rng.random()
            if r < 0.3 and spot < len(data):
                del data[spot]
            elif r < 0.6 and spot < len(data):
                data[spot] = self.rng.choice(b'{}[]:,"\\ nulltrefas0-.eE+\x00\x1f\x7f\x80\xc3\xff')
            else:
                data[spot:spot] = self.rng.choice([b"{", b"}", b"[", b"]", b":", b",", b'"', b"\\",
                                                   b"null", b"1", b"\\u", b"\xc3", b" "])
        return bytes(data)

    def document(self):
        self.names = self.rng.sample(ORDINARY_NAMES, self.rng.randrange(3, 9))
        self.id = self.rng.choice(IDS)
        self.unsafe = 1.0 if self.chance(0.15) else 0.0
        self.fault_rate = self.rng.choice([0.0] * 6 + [0.02, 0.05, 0.1, 0.3])
        self.null_rate = self.rng.choice([0.0] * 6 + [0.02, 0.05, 0.2])
        r = self.rng.random()
        if r < 0.03:
            text = self.rng.choice([b"null", b"[]", b"1", b'"s"', b"true", b"false",
                                    b" \n", b"", b"[{}]", b'{"$schema": 1}'])
        elif r < 0.06:
            text = self.chain(self.rng.randrange(10, 40))
        else:
            text = self.ws() + self.schema(0, root=True) + self.ws()
        r = self.rng.random()
        if r < 0.04:
            text = self.break_syntax(text)
        elif r < 0.1:
            text = self.mutate(text)
        elif r < 0.12:  # ends at some offset from a block boundary
            text = text.rstrip() + b" " * self.rng.randrange(70)
        elif r < 0.13 and len(text) > 1:  # cut short anywhere
            text = text[:self.rng.randrange(len(text))]
        return text

    def case(self, index):
        text = self.document()
        args = ["-i", "in.json"]
        files = {"in.json": text}
        if self.chance(0.08):
            args = ["-p", self.rng.choice(["models", "", "a b", "x;y", "p"])] + args
        if self.chance(0.05):
            args += ["-o", "out.go"]
        return Case("generated #%d" % index, args, files)


# ---------------------------------------------------------------------------------------------
# Driver.

def corpus_cases(directories):
    cases = []
    for directory in directories:
        for base, _, names in os.walk(directory):
            for name in sorted(names):
                if name.endswith(".json"):
                    path = os.path.join(base, name)
                    cases.append(Case(os.path.relpath(path, SHARED_DIR), ["-i", path],
                                      input_path=path))
    cases.sort(key=lambda c: c.name)
    return cases


def report_failure(case, difference, keep_dir):
    print("--- difference: %s" % case.name)
    print("    args: %r" % case.args)
    if case.input_path:
        print("    input: %s" % case.input_path)
    for relative, data in case.files.items():
        if data is None:
            continue
        saved = os.path.join(keep_dir, re.sub(r"[^A-Za-z0-9]+", "_", case.name) + "-" + relative)
        with open(saved, "wb") as handle:
            handle.write(data)
        print("    %s saved as %s" % (relative, saved))
        if len(data) <= 600:
            print("    %s: %r" % (relative, data))
    print(difference)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--count", type=int, default=3000, help="generated schemas")
    parser.add_argument("--show", type=int, default=5, help="differences to print")
    parser.add_argument("--shared", default=SHARED_DIR, help="the shared data folder")
    parser.add_argument("mode", choices=["corpus", "generated"])
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)

    if options.mode == "corpus":
        corpus = os.path.join(options.shared, "corpus")
        if not os.path.isdir(corpus):
            print("skipped: no corpus")
            return SKIP_STATUS
        directories = [corpus, os.path.join(options.shared, "conformance")]
        cases = corpus_cases([d for d in directories if os.path.isdir(d)])
    else:
        generator = Generator(options.seed)
        cases = (command_line_cases() + edge_cases()
                 + [generator.case(i) for i in range(options.count)])

    scratch = tempfile.mkdtemp(prefix="schemastruct-compare-")
    failures = []
    try:
        # Round-robin batches keep the big corpus files spread over the workers.
        batch_count = max(1, min(len(cases), options.jobs * 8))
        batches = [cases[i::batch_count] for i in range(batch_count)]
        by_name = {case.name: case for case in cases}
        with concurrent.futures.ProcessPoolExecutor(options.jobs) as pool:
            futures = [pool.submit(compare_batch, binary, batch, scratch) for batch in batches]
            for future in futures:
                for name, difference in future.result():
                    if difference is not None:
                        failures.append((by_name[name], difference))
        order = {case.name: index for index, case in enumerate(cases)}
        failures.sort(key=lambda f: order[f[0].name])
        if failures:
            keep_dir = tempfile.mkdtemp(prefix="schemastruct-differences-")
            for case, difference in failures[:options.show]:
                report_failure(case, difference, keep_dir)
            if len(failures) > options.show:
                print("... and %d more: %s" % (len(failures) - options.show,
                                               ", ".join(c.name for c, _ in failures[options.show:options.show + 30])))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (len(cases) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
