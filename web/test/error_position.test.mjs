// The syntax-error mark against the tool's own messages, without a browser: error_position.js
// reads the place out of the message's words, so a change in the wording, or in how the tool
// counts lines and columns, fails here. The messages come from the committed module, run as the
// page runs it, and from the native tool when there is one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { errorMark } from "../src/error_position.js";
import { run } from "../src/run_tool.js";
import { native, repo, runNative } from "./harness.mjs";

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
const example = readFileSync(join(repo, "web", "examples", "syntax-error.schema.json"), "utf8");
const exampleAt = example.indexOf('"total"');

// Each input is before + after, and the error lies on the first byte of after, or at the end of
// the input when after is empty.
const cases = [
  { name: "line 1", before: '{"$schema": "s", "id": ', after: "}" },
  {
    name: "a later line, multi-byte characters before it",
    before: '{\n  "$schema": "ü€😀", "id": "ü€😀" ',
    after: "x\n}",
  },
  { name: "the page's example", before: example.slice(0, exampleAt), after: example.slice(exampleAt) },
  { name: "early end, line 1", before: '{"$schema": "s", "properties": {"a": {"type": "stri', after: "" },
  { name: "early end, a later line after multi-byte characters", before: '{\n "$schema": "ü€😀', after: "" },
  {
    name: "CR LF line ends, as an opened file keeps them",
    before: '{\r\n "$schema": "x",\r\n "properties": {"a": ',
    after: "}\r\n}\r\n",
  },
  { name: "after the top-level value, past blank lines", before: '{"$schema": "s"}\n\n  ', after: "]" },
];

// The line and column the tool counts for the error, in bytes; and the mark's index in the text
// box, which holds the decoded text with line feeds for its line ends.
function expected({ before }) {
  const bytes = encoder.encode(before);
  const lineStart = bytes.lastIndexOf(0x0a) + 1;
  return {
    line: bytes.filter((b) => b === 0x0a).length + 1,
    column: bytes.length - lineStart + 1,
    from: before.replace(/\r\n?/g, "\n").length,
  };
}

const scratch = mkdtempSync(join(tmpdir(), "schemastruct-error-position-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));

const sources = {
  // The module the page loads, through the page's own WASI shim.
  module: {
    skip: false,
    load: async () => {
      const wasm = readFileSync(join(repo, "go", "internal", "wasm", "schemastruct.wasm"));
      const module = await WebAssembly.compile(wasm);
      return async (bytes) => {
        const result = await run(module, bytes, "main");
        return { status: result.status, stderr: decoder.decode(result.stderr) };
      };
    },
  },
  native: {
    skip: existsSync(native) ? false : `no native tool at ${native} (SCHEMASTRUCT_NATIVE sets it)`,
    load: async () => {
      let n = 0;
      return async (bytes) => {
        const file = join(scratch, `case-${n++}.json`);
        writeFileSync(file, bytes);
        return runNative(file);
      };
    },
  },
};

for (const [source, { skip, load }] of Object.entries(sources)) {
  test(`the mark lands where the ${source} tool's syntax error lies`, { skip }, async (t) => {
    const runTool = await load();
    for (const c of cases) {
      await t.test(c.name, async () => {
        const bytes = encoder.encode(c.before + c.after);
        const { status, stderr } = await runTool(bytes);
        const message = stderr.replace(/\n$/, "");
        assert.equal(status, 1, message);
        const mark = errorMark(message, bytes);
        assert.ok(mark, `error_position.js finds no place in: ${message}`);
        assert.deepEqual(mark, expected(c), message);
      });
    }
    // A failure that is not a syntax error, and a run that succeeds, get no mark.
    for (const text of ['{"properties": {}}', '{"$schema": "s"}']) {
      const { stderr } = await runTool(encoder.encode(text));
      assert.equal(errorMark(stderr, encoder.encode(text)), null, stderr);
    }
  });
}
