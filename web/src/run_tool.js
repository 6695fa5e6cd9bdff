// Runs the tool's WebAssembly module once, as the command line would run it, on a schema held in
// memory: the schema is the file /schema.json of a file system that holds nothing else, and
// standard output and standard error are collected as bytes.
import {
  WASI,
  File,
  OpenFile,
  PreopenDirectory,
  ConsoleStdout,
} from "@bjorn3/browser_wasi_shim";

import { readFailure } from "./failure_record.js";
import { stoppedResult } from "./stopped_result.js";

const schemaPath = "/schema.json";

const encoder = new TextEncoder();

// The arguments the page passes: "-p=" takes the rest of the argument as it is, whatever it
// begins with, and an empty package field leaves the tool's own default.
function toolArguments(packageName) {
  const args = ["schemastruct", "-i", schemaPath];
  if (packageName !== "") args.push("-p=" + packageName);
  return args;
}

function collector() {
  const chunks = [];
  let size = 0;
  return {
    fd: new ConsoleStdout((bytes) => {
      chunks.push(bytes);
      size += bytes.length;
    }),
    bytes() {
      const all = new Uint8Array(size);
      let at = 0;
      for (const chunk of chunks) {
        all.set(chunk, at);
        at += chunk.length;
      }
      return all;
    },
  };
}

// The shim sizes the argument buffer in UTF-16 code units but writes UTF-8 into it, so a
// non-ASCII package name would be written past the end of the buffer the tool made for it.
function argumentSizesInBytes(wasi) {
  const encoded = wasi.args.map((arg) => encoder.encode(arg));
  wasi.wasiImport.args_sizes_get = (argcPtr, bufSizePtr) => {
    const view = new DataView(wasi.inst.exports.memory.buffer);
    view.setUint32(argcPtr, encoded.length, true);
    view.setUint32(
      bufSizePtr,
      encoded.reduce((sum, arg) => sum + arg.length + 1, 0),
      true,
    );
    return 0;
  };
}

// run(module, schemaBytes, packageName) returns { status, stdout, stderr, failure }: the exit
// status, the two streams' bytes and the module's failure record (failure_record.js), or
// stoppedResult for a trap, with the record if the module noted one before it.
export async function run(module, schema, packageName) {
  const stdout = collector();
  const stderr = collector();
  const root = new PreopenDirectory(
    "/",
    new Map([["schema.json", new File(schema, { readonly: true })]]),
  );
  const wasi = new WASI(
    toolArguments(packageName),
    [],
    [new OpenFile(new File(new Uint8Array(0))), stdout.fd, stderr.fd, root],
    { debug: false },
  );
  argumentSizesInBytes(wasi);
  let instance = null;
  let status;
  try {
    instance = await WebAssembly.instantiate(module, {
      wasi_snapshot_preview1: wasi.wasiImport,
    });
    status = wasi.start(instance);
  } catch (err) {
    return { ...stoppedResult(err), failure: instance && readFailure(instance) };
  }
  return { status, stdout: stdout.bytes(), stderr: stderr.bytes(), failure: readFailure(instance) };
}
