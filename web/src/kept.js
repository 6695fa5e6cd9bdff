// The schema and the package name kept on this device between visits, in localStorage, unless
// the visitor turned that off; turning it off removes what was kept. Text from the editor is kept
// as text; an opened file as its bytes (one character each), so that a file that was not UTF-8
// or had CR LF runs as it did.
const key = "schemastruct-page";
// Above this the schema is not kept: localStorage holds about 5 M characters an origin, and a
// write of that size on each run would hold up typing.
export const keptLimit = 2e6;

function read() {
  try {
    return JSON.parse(localStorage.getItem(key) ?? "null");
  } catch {
    return null;
  }
}

function write(value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

export function keeping() {
  return read()?.off !== true;
}

// kept() is { bytes, name, packageName } from the last visit, or null.
export function kept() {
  const value = read();
  if (!value || value.off || (typeof value.bytes !== "string" && typeof value.text !== "string")) return null;
  return {
    bytes: typeof value.text === "string" ? new TextEncoder().encode(value.text) : Uint8Array.from(value.bytes, (c) => c.charCodeAt(0)),
    name: String(value.name ?? ""),
    packageName: String(value.packageName ?? "main"),
  };
}

// keep(schema, name, packageName), the schema a string (the editor's text) or a file's bytes, is
// true when it was kept, false when it is over keptLimit (or null, for a large one) or storage
// refused it; with keeping off it does nothing.
export function keep(schema, name, packageName) {
  if (!keeping()) return false;
  if (schema === null || schema.length > keptLimit) {
    write({ packageName });
    return false;
  }
  if (typeof schema === "string") return write({ text: schema, name, packageName });
  let binary = "";
  for (let i = 0; i < schema.length; i += 0x8000) binary += String.fromCharCode(...schema.subarray(i, i + 0x8000));
  return write({ bytes: binary, name, packageName });
}

// setKeeping(on): off removes what was kept and remembers only that.
export function setKeeping(on) {
  if (on) {
    try {
      localStorage.removeItem(key);
    } catch {}
  } else {
    write({ off: true });
  }
}
