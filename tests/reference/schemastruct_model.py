#!/usr/bin/env python3
"""A second, deliberately plain implementation of schemastruct, used to cross-check the tool.

It favours obviousness over speed: the whole document is decoded into Python values first, then
filled into records, then turned into structs, then written. Run it like the tool:

    python3 schemastruct_model.py -i schema.json [-o out.go] [-p package]

`run(argv)` does the same in-process and returns (stdout bytes, stderr bytes, exit status).
"""

import codecs
import json
import os
import sys

# Exit statuses.
STATUS_OK = 0
STATUS_FAILURE = 1
STATUS_USAGE = 2

USAGE_ENTRIES = [
    (b"i", b"The input JSON Schema file.", b""),
    (b"o", b"The output file for the schema.", b""),
    (b"p", b"The package that the structs are created in.", b"main"),
]


def usage(invocation):
    out = b"Usage of " + invocation + b":\n"
    for name, help_text, default in USAGE_ENTRIES:
        out += b"  -" + name + b" string\n"
        out += b"    \t" + help_text
        if default:
            out += b' (default "' + default + b'")'
        out += b"\n"
    return out


class UsageExit(Exception):
    """Ends option scanning: `message` (possibly empty) goes before the usage listing."""

    def __init__(self, message):
        super().__init__()
        self.message = message


def scan_options(args):
    """Returns {b"i":..., b"o":..., b"p":...}; raises UsageExit on a help request or an error."""
    values = {b"i": b"", b"o": b"", b"p": b"main"}
    pos = 0
    while pos < len(args):
        s = args[pos]
        if s == b"" or not s.startswith(b"-") or s == b"-":
            break
        if s.startswith(b"--"):
            if s == b"--":
                break
            name = s[2:]
        else:
            name = s[1:]
        if name == b"" or name.startswith(b"-") or name.startswith(b"="):
            raise UsageExit(b"bad flag syntax: " + s)
        pos += 1
        value = None
        cut = name.find(b"=", 1)
        if cut >= 1:
            name, value = name[:cut], name[cut + 1:]
        if name not in values:
            if name in (b"h", b"help"):
                raise UsageExit(b"")
            raise UsageExit(b"flag provided but not defined: -" + name)
        if value is None:
            if pos >= len(args):
                raise UsageExit(b"flag needs an argument: -" + name)
            value = args[pos]
            pos += 1
        values[name] = value
    return values


def error_reason(err):
    """The lower-case description of an errno, as the tool prints it."""
    if err.errno is None:
        return str(err)
    text = os.strerror(err.errno)
    if text.startswith("Unknown error"):
        return "errno %d" % err.errno
    if err.errno == getattr(__import__("errno"), "EDQUOT", -1):
        return "disc quota exceeded"
    return text[0].lower() + text[1:]


def read_file(path):
    """Returns (bytes, None) or (None, error text)."""
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError as err:
        return None, b"open " + path + b": " + error_reason(err).encode()
    chunks = []
    try:
        while True:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
    except OSError as err:
        return None, b"read " + path + b": " + error_reason(err).encode()
    finally:
        os.close(fd)
    return b"".join(chunks), None


# ---------------------------------------------------------------------------------------------
# JSON decoding.

def _one_replacement_per_byte(err):
    # Resume right after the first offending byte, so every byte that is not part of a
    # well-formed sequence gets a U+FFFD of its own (Python's "replace" uses maximal subparts).
    return "\ufffd", err.start + 1


codecs.register_error("schemastruct-per-byte", _one_replacement_per_byte)


def decode_bytes(data):
    return data.decode("utf-8", errors="schemastruct-per-byte")


class JSONObject(list):
    """The (key, value) pairs of one JSON object, in text order, repeats kept."""


class JSONNumber:
    pass


NUMBER = JSONNumber()


def _refuse_constant(name):
    raise ValueError("not JSON: " + name)


def fix_surrogates(s):
    """Lone surrogates (from unpaired \\u escapes) become U+FFFD."""
    if any(0xD800 <= ord(c) <= 0xDFFF for c in s):
        return "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in s)
    return s


def clean(value):
    """Fixes surrogates in every string and key of a decoded value."""
    if isinstance(value, str):
        return fix_surrogates(value)
    if isinstance(value, JSONObject):
        return JSONObject((fix_surrogates(k), clean(v)) for k, v in value)
    if isinstance(value, list):
        return [clean(v) for v in value]
    return value


class SyntaxFailure(Exception):
    pass


def parse_json(data):
    text = decode_bytes(data)
    try:
        value = json.loads(text, object_pairs_hook=JSONObject, parse_constant=_refuse_constant,
                           parse_int=lambda s: NUMBER, parse_float=lambda s: NUMBER,
                           strict=True)
    except (ValueError, RecursionError) as err:
        raise SyntaxFailure(str(err))
    return clean(value)


# ---------------------------------------------------------------------------------------------
# Filling the records.

class Schema:
    def __init__(self):
        self.texts = {}  # field name -> str
        self.maps = {"Definitions": None, "Properties": None}  # None: absent


def kind_of(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, JSONNumber):
        return "number"
    if isinstance(value, str):
        return "string"
    if isinstance(value, JSONObject):
        return "object"
    return "array"


def quote_key(key):
    out = ['"']
    for c in key:
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "\t":
            out.append("\\t")
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\u%04x" % ord(c))
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


TEXT_FIELDS = ["title", "id", "type", "description", "$ref"]
MAP_FIELDS = ["Definitions", "Properties"]
SCHEMA_FIELDS = TEXT_FIELDS + MAP_FIELDS
ROOT_FIELDS = SCHEMA_FIELDS + ["$schema"]


def _char_folds_to(c, f):
    if c == f:
        return True
    if f.isascii() and f.isalpha() and c.isascii() and c.lower() == f.lower():
        return True
    if f in "sS" and c == "\u017f":
        return True
    if f in "kK" and c == "\u212a":
        return True
    return False


def select_field(key, fields):
    if key in fields:
        return key
    for f in fields:
        if len(f) == len(key) and all(_char_folds_to(c, fc) for c, fc in zip(key, f)):
            return f
    return None


class NumberMismatch(Exception):
    pass


class Reader:
    def __init__(self):
        self.first_mismatch = None
        self.first_null_entry = None

    def mismatch(self, value, target, key):
        text = "type error: cannot read a JSON %s into %s" % (kind_of(value), target)
        if key is not None:
            text += " (key %s)" % quote_key(key)
        if isinstance(value, JSONNumber):
            raise NumberMismatch(text)
        if self.first_mismatch is None:
            self.first_mismatch = text

    def fill(self, record, pairs, fields):
        for key, value in pairs:
            field = select_field(key, fields)
            if field is None:
                continue
            if field in MAP_FIELDS:
                self.fill_map(record, field, key, value)
            elif isinstance(value, str):
                record.texts[field] = value
            elif value is not None:
                self.mismatch(value, "a text", key)

    def fill_map(self, record, field, key, value):
        if value is None:
            record.maps[field] = None
            return
        if not isinstance(value, JSONObject):
            self.mismatch(value, "a map", key)
            return
        if record.maps[field] is None:
            record.maps[field] = {}
        entries = record.maps[field]
        for name, entry in value:
            if isinstance(entry, JSONObject):
                schema = Schema()
                self.fill(schema, entry, SCHEMA_FIELDS)
                entries[name] = schema
            elif entry is None:
                entries[name] = None
                if self.first_null_entry is None:
                    self.first_null_entry = 'the "%s" entry %s is null, not a schema' % (
                        field.lower(), quote_key(name))
            else:
                self.mismatch(entry, "a schema", name)


def parse(data):
    """Returns (root Schema, None) or (None, error text)."""
    try:
        value = parse_json(data)
    except SyntaxFailure as err:
        return None, "syntax error at line ?, column ?: " + str(err)
    reader = Reader()
    root = Schema()
    try:
        if isinstance(value, JSONObject):
            reader.fill(root, value, ROOT_FIELDS)
        elif value is not None:
            reader.mismatch(value, "the root", None)
    except NumberMismatch as err:
        return None, str(err)
    if reader.first_mismatch is not None:
        return None, reader.first_mismatch
    if root.texts.get("$schema", "") == "":
        return None, "JSON schema must have a $schema key"
    if reader.first_null_entry is not None:
        return None, reader.first_null_entry
    return root, None


# ---------------------------------------------------------------------------------------------
# Type extraction, naming and the struct model. Everything from here on works on UTF-8 bytes.

def utf8(s):
    return s.encode("utf-8")


def entries_of(schema, field):
    """The map's entries with byte-string keys; an absent map gives none."""
    entries = schema.maps[field] or {}
    return {utf8(k): v for k, v in entries.items()}


def add_type_and_children(path, name, schema, types):
    if entries_of(schema, "Properties"):
        types[path + b"/" + name] = schema
    for field, segment in (("Definitions", b"/definitions"), ("Properties", b"/properties")):
        entries = entries_of(schema, field)
        for key in sorted(entries):
            add_type_and_children(path + segment, key, entries[key], types)


def extract_types(root):
    types = {}
    add_type_and_children(b"#", utf8(root.texts.get("id", "")), root, types)
    return types


def capitalise_first_letter(s):
    if s and 0x61 <= s[0] <= 0x7A:
        return bytes([s[0] - 0x20]) + s[1:]
    return s


def golang_name(s):
    return capitalise_first_letter(s.replace(b"_", b""))


def struct_name(reference):
    last = reference.replace(b"#/", b"").split(b"/")[-1]
    return golang_name(last) or b"Root"


GO_TYPES = {
    b"array": b"[]interface{}",
    b"boolean": b"bool",
    b"integer": b"int",
    b"null": b"nil",
    b"number": b"float64",
    b"object": b"interface{}",
    b"string": b"string",
}


def go_type(field_name, schema, types):
    reference = utf8(schema.texts.get("$ref", ""))
    if reference in types:
        return struct_name(reference)
    if entries_of(schema, "Properties"):
        return b"*" + golang_name(field_name)
    return GO_TYPES.get(utf8(schema.texts.get("type", "")), b"undefined")


def create_structs(root):
    """Returns {struct name: {Go name: (Go name, type text, JSON name)}}."""
    types = extract_types(root)
    structs = {}
    for path in sorted(types):
        properties = entries_of(types[path], "Properties")
        fields = {}
        for key in sorted(properties):
            name = golang_name(key)
            fields[name] = (name, go_type(name, properties[key], types), key)
        structs[struct_name(path)] = fields
    return structs


# ---------------------------------------------------------------------------------------------
# The injection guard and the writer.

def unsafe_name(s):
    return (any(b < 0x20 or b == 0x7F for b in s) or any(c in s for c in b"\"'`\\;")
            or b"//" in s or b"/*" in s)


def unsafe_json_name(s):
    return any(b < 0x20 or b == 0x7F for b in s) or any(c in s for c in b"`\"\\")


def find_unsafe_name(structs):
    """Describes the first offending text in output order, or returns None."""
    def describe(what, text):
        return ("the %s %s" % (what, quote_key(text.decode("utf-8")))).encode("utf-8")

    for name in sorted(structs):
        if unsafe_name(name):
            return describe("struct name", name)
        fields = structs[name]
        for go_name in sorted(fields):
            _, type_text, json_name = fields[go_name]
            if unsafe_name(go_name):
                return describe("field name", go_name)
            if unsafe_name(type_text):
                return describe("type", type_text)
            if unsafe_json_name(json_name):
                return describe("JSON name", json_name)
    return None


def render(package, structs):
    out = [b"package " + package + b"\n"]
    for name in sorted(structs):
        out.append(b"\n")
        out.append(b"type " + name + b" struct {\n")
        fields = structs[name]
        for go_name in sorted(fields):
            _, type_text, json_name = fields[go_name]
            out.append(b"  " + go_name + b" " + type_text + b" `json:\"" + json_name
                       + b",omitempty\"`\n")
        out.append(b"}\n")
    return b"".join(out)


# ---------------------------------------------------------------------------------------------
# The run.

def run(argv):
    """Runs the tool on argv (bytes or str items, argv[0] the invocation name)."""
    argv = [os.fsencode(a) for a in argv]
    try:
        options = scan_options(argv[1:])
    except UsageExit as stop:
        message = stop.message + b"\n" if stop.message else b""
        return b"", message + usage(argv[0]), STATUS_USAGE

    data, read_error = read_file(options[b"i"])
    if read_error is not None:
        return b"", b"Failed to read the input file with error  " + read_error + b"\n", \
            STATUS_FAILURE

    root, parse_error = parse(data)
    if parse_error is not None:
        return b"", (b"Failed to parse the input JSON schema with error  " + utf8(parse_error)
                     + b"\n"), STATUS_FAILURE

    structs = create_structs(root)
    offender = find_unsafe_name(structs)
    if offender is not None:
        return b"", (b"Failed to generate the Go source with error  refusing " + offender
                     + b"\n"), STATUS_FAILURE

    text = render(options[b"p"], structs)
    path = options[b"o"]
    if not path:
        return text, b"", STATUS_OK
    try:
        fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o666)
    except OSError as err:
        return b"", (b"Error opening output file:  open " + path + b": "
                     + error_reason(err).encode() + b"\n"), STATUS_FAILURE
    try:
        view = memoryview(text)
        while view:
            written = os.write(fd, view)
            view = view[written:]
    except OSError as err:
        return b"", (b"Error writing output:  write " + path + b": "
                     + error_reason(err).encode() + b"\n"), STATUS_FAILURE
    finally:
        os.close(fd)
    return b"", b"", STATUS_OK


def main():
    sys.setrecursionlimit(10000)
    out, err, status = run([os.fsencode(sys.argv[0])] + [os.fsencode(a) for a in sys.argv[1:]])
    sys.stdout.buffer.write(out)
    sys.stdout.buffer.flush()
    sys.stderr.buffer.write(err)
    sys.stderr.buffer.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
