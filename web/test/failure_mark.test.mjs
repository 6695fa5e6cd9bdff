// The schema view's mark against the module's own failure record, without a browser: the
// committed module is run as the page runs it (run_tool.js reads the record), and the mark must
// cover the text each kind of refusal is about, however many bytes the characters before it take
// and whatever line ends the input has.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { failureMark } from "../src/failure_mark.js";
import { refusalReasons } from "../src/refusals.js";
import { run } from "../src/run_tool.js";
import { repo } from "./harness.mjs";

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
const example = (name) => readFileSync(join(repo, "web", "examples", name), "utf8");
const syntaxExample = example("syntax-error.schema.json");
const syntaxAt = syntaxExample.indexOf('"total"');
const typeArray = example("type-array.schema.json");
const typeArrayAt = typeArray.indexOf("[");

// Each input is before + marked + after. The record's offset is the first byte of marked (for a
// syntax error, which marks a point, of after; the end of the input when after is empty).
const located = [
  { kind: "syntax", name: "line 1", before: '{"$schema": "s", "id": ', marked: "", after: "}" },
  {
    kind: "syntax",
    name: "a later line, multi-byte characters before it",
    before: '{\n  "$schema": "ü€😀", "id": "ü€😀" ',
    marked: "",
    after: "x\n}",
  },
  { kind: "syntax", name: "the page's example", before: syntaxExample.slice(0, syntaxAt), marked: "", after: syntaxExample.slice(syntaxAt) },
  { kind: "syntax", name: "early end", before: '{"$schema": "s", "properties": {"a": {"type": "stri', marked: "", after: "" },
  { kind: "syntax", name: "early end after multi-byte characters", before: '{\n "$schema": "ü€😀', marked: "", after: "" },
  { kind: "syntax", name: "CR LF line ends", before: '{\r\n "$schema": "x",\r\n "properties": {"a": ', marked: "", after: "}\r\n}\r\n" },
  { kind: "syntax", name: "after the top-level value", before: '{"$schema": "s"}\n\n  ', marked: "", after: "]" },
  {
    kind: "type",
    name: "the page's type array example",
    key: "type",
    before: typeArray.slice(0, typeArrayAt),
    marked: '["string", "null"]',
    after: typeArray.slice(typeArrayAt + 18),
  },
  { kind: "type", name: "a schema given as true", key: null, before: "", marked: "true", after: "\n" },
  {
    kind: "type",
    name: "an object as a text, brackets and quotes inside its strings",
    key: "title",
    before: '{"$schema": "ü€😀", "title": ',
    marked: '{"a": "}\\"]", "b": [1, {"c": "]"}]}',
    after: "}",
  },
  {
    kind: "type",
    name: "a type array over CR LF lines",
    key: "type",
    before: '{\r\n "$schema": "x",\r\n "properties": {"é": {"type": ',
    marked: '[\r\n  "string",\r\n  "null"\r\n ]',
    after: "}}\r\n}\r\n",
  },
  { kind: "type", name: "a number as the id", key: "id", before: '{"$schema": "x", "id": ', marked: "-1.5e3", after: "}" },
  {
    kind: "null-entry",
    name: "under properties",
    key: "gone",
    before: '{"$schema": "ü", "properties": {"kept": {"type": "string"}, "gone": ',
    marked: "null",
    after: "}}",
  },
  { kind: "null-entry", name: "under definitions", key: "d", before: '{"$schema": "x",\n "definitions": {"d": ', marked: "null", after: "\n}}" },
  {
    kind: "refused-name",
    name: "a property key holding a backquote",
    key: "A`b",
    before: '{"$schema": "ü€😀", "properties": {"',
    marked: "a`b",
    after: '": {"type": "string"}}}',
  },
];

// Refusals the record places at no byte: the view marks nothing, but the kind is still named.
const unlocated = [
  { kind: "no-schema", name: "no $schema", text: '{"id": "person", "properties": {"a": {"type": "string"}}}' },
  { kind: "refused-name", name: "a key decoded from escapes", text: '{"$schema": "x", "properties": {"a\\u0060b": {"type": "string"}}}' },
  { kind: "refused-name", name: "a struct name from the id", text: '{"$schema": "x", "id": "a;b", "properties": {"c": {"type": "string"}}}' },
];

const wasm = readFileSync(join(repo, "go", "internal", "wasm", "schemastruct.wasm"));
const modulePromise = WebAssembly.compile(wasm);

async function runTool(text) {
  const result = await run(await modulePromise, encoder.encode(text), "main");
  return { ...result, message: decoder.decode(result.stderr).replace(/\n$/, "") };
}

const inBox = (text) => text.replace(/\r\n?/g, "\n");

test("the mark covers what the module's record points at", async (t) => {
  for (const c of located) {
    await t.test(`${c.kind}: ${c.name}`, async () => {
      const text = c.before + c.marked + c.after;
      const bytes = encoder.encode(text);
      const { status, failure, message } = await runTool(text);
      assert.equal(status, 1, message);
      assert.equal(failure?.kind, c.kind, message);
      if ("key" in c) assert.equal(failure.key, c.key, message);
      // The record's line and column are those of the byte at its offset.
      const head = encoder.encode(c.before);
      const lineStart = head.lastIndexOf(0x0a) + 1;
      assert.deepEqual(
        [failure.offset, failure.line, failure.column],
        [head.length, head.filter((b) => b === 0x0a).length + 1, head.length - lineStart + 1],
        message,
      );
      const mark = failureMark(failure, bytes);
      const box = inBox(text);
      assert.equal(mark.kind, c.kind);
      assert.equal(mark.from, inBox(c.before).length, message);
      assert.equal(box.slice(mark.from, mark.to), inBox(c.marked), message);
      assert.ok(refusalReasons[c.kind], `no reason given for ${c.kind}`);
    });
  }
});

test("a refusal at no byte, and a run that succeeds, get no mark", async () => {
  for (const c of unlocated) {
    const { status, failure, message } = await runTool(c.text);
    assert.equal(status, 1, message);
    assert.equal(failure?.kind, c.kind, `${c.name}: ${message}`);
    assert.equal(failure.offset, -1, c.name);
    assert.equal(failureMark(failure, encoder.encode(c.text)), null, c.name);
  }
  const ok = await runTool('{"$schema": "s", "properties": {"a": {"type": "string"}}}');
  assert.deepEqual([ok.status, ok.failure], [0, null], ok.message);
});
