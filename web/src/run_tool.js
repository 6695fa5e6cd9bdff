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

// The schema's file, without the copies the shim makes: File copies a typed array it is given (an
// ArrayBuffer it only wraps), and its reads slice; for a schema of 50 MB each is 50 MB more.
class SchemaFile extends File {
  path_open(...args) {
    const opened = super.path_open(...args);
    const fd = opened.fd_obj;
    if (fd) {
      const view = (from, size) => this.data.subarray(Number(from), Number(from + BigInt(size)));
      fd.fd_read = (size) => {
        const data = view(fd.file_pos, size);
        fd.file_pos += BigInt(data.length);
        return { ret: 0, data };
      };
      fd.fd_pread = (size, offset) => ({ ret: 0, data: view(offset, size) });
    }
    return opened;
  }
}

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

function wholeBuffer(bytes) {
  return bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes.slice().buffer;
}

// run(module, schemaBytes, packageName) returns { status, stdout, stderr, failure }: the exit
// status, the two streams' bytes and the module's failure record (failure_record.js), or
// stoppedResult for a trap, with the record if the module noted one before it.
export async function run(module, schema, packageName) {
  const stdout = collector();
  const stderr = collector();
  const root = new PreopenDirectory(
    "/",
    new Map([["schema.json", new SchemaFile(wholeBuffer(schema), { readonly: true })]]),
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
