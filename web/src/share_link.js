// A link that carries the schema and the package name in its fragment, which a browser never
// sends to a server: the schema's bytes, compressed by the browser's own CompressionStream
// (deflate-raw, or gzip where that is missing), in base64url.
//   #package=NAME&deflate-raw=DATA   or   #package=NAME&gzip=DATA

// Browsers take links of 1 MB (Firefox) or 2 MB (Chromium), but a link travels by mail, chat and
// issue trackers, some of which cut or refuse links past 64 K characters. A longer one is not
// made: the page says so and suggests sharing the file.
export const linkLimit = 65536;
// A fragment inflates to at most this many bytes: a crafted link cannot fill the page's memory.
const inflatedLimit = 128 << 20;

const formats = ["deflate-raw", "gzip"];

function supported(format) {
  try {
    new CompressionStream(format);
    return true;
  } catch {
    return false;
  }
}

function toBase64url(bytes) {
  if (bytes.toBase64) return bytes.toBase64({ alphabet: "base64url", omitPadding: true });
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64url(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text, { alphabet: "base64url" });
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// shareLink(base, bytes, packageName), bytes a Uint8Array or a Blob, resolves with { url } or, past linkLimit, { tooLong: length }.
export async function shareLink(base, bytes, packageName) {
  const format = formats.find(supported);
  const packed = await new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream(format))).arrayBuffer();
  const url = `${base.split("#")[0]}#package=${encodeURIComponent(packageName)}&${format}=${toBase64url(new Uint8Array(packed))}`;
  return url.length > linkLimit ? { tooLong: url.length } : { url };
}

// readLink(fragment) resolves with { bytes, packageName } for a fragment made by shareLink, with
// null for any other fragment, and rejects when the data cannot be read.
export async function readLink(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ""));
  const format = formats.find((f) => fields.has(f));
  if (!format) return null;
  const stream = new Blob([fromBase64url(fields.get(format))]).stream().pipeThrough(new DecompressionStream(format));
  const chunks = [];
  let size = 0;
  for (const reader = stream.getReader(); ; ) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > inflatedLimit) {
      reader.cancel();
      throw new Error(`its schema is over ${inflatedLimit >> 20} MB`);
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return { bytes, packageName: fields.get("package") ?? "main" };
}
