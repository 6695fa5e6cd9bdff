// The failure record the module keeps, read from its memory once the run has ended, however it
// ended: the module exports the record's address as the i32 global "schemastruct_failure". The
// record is eight little-endian 32-bit words: kind address, kind size (0: nothing was noted), key
// address, key size, whether there is a key (0 or 1), offset (0xFFFFFFFF: none), line and column
// (0: none). The Go library reads the same record (go/internal/wasm/failure.go).

const recordSize = 8 * 4;
const noOffset = 0xffffffff;
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

// readFailure(instance) is { kind, key, offset, line, column }, key being null when the record
// names none and offset -1 when it points at no byte; null when nothing was noted, or for a module
// without the record.
export function readFailure(instance) {
  const { memory, schemastruct_failure: address } = instance.exports;
  if (!(memory instanceof WebAssembly.Memory) || !(address instanceof WebAssembly.Global)) return null;
  const buffer = memory.buffer;
  const bytes = (at, size) =>
    at + size <= buffer.byteLength ? new Uint8Array(buffer, at, size) : null;
  const record = bytes(address.value >>> 0, recordSize);
  if (!record) return null;
  const view = new DataView(record.buffer, record.byteOffset, recordSize);
  const word = (i) => view.getUint32(4 * i, true);
  const kind = word(1) === 0 ? null : bytes(word(0), word(1));
  if (!kind) return null;
  let key = null;
  if (word(4) !== 0) {
    const keyBytes = bytes(word(2), word(3));
    if (!keyBytes) return null;
    key = decoder.decode(keyBytes);
  }
  return {
    kind: decoder.decode(kind),
    key,
    offset: word(5) === noOffset ? -1 : word(5),
    line: word(6),
    column: word(7),
  };
}
