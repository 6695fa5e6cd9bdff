// What the page's tests and its benchmark share: the built page served on loopback by Python's
// static file server, Chromium found on PATH and driven by Playwright, and the native tool.
import { spawn, spawnSync } from "node:child_process";
import { accessSync, constants, existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { delimiter, dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pageDir = resolve(process.env.SCHEMASTRUCT_PAGE ?? join(repo, "build", "web"));
export const native = resolve(process.env.SCHEMASTRUCT_NATIVE ?? join(repo, "build", "schemastruct"));
export const sharedDir = resolve(process.env.SCHEMASTRUCT_SHARED ?? join(repo, "..", "shared"));

// serve(dir) starts `python3 -m http.server` on 127.0.0.1 and a free port, and resolves with
// { url, stop }.
export function serve(dir) {
  const server = spawn(
    "python3",
    ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  return new Promise((resolvePromise, reject) => {
    let seen = "";
    const onData = (chunk) => {
      seen += chunk;
      const found = /Serving HTTP on 127\.0\.0\.1 port (\d+)/.exec(seen);
      if (!found) return;
      server.stdout.off("data", onData);
      server.stdout.resume();
      server.stderr.resume();
      resolvePromise({
        url: `http://127.0.0.1:${found[1]}/`,
        stop: () => server.kill(),
      });
    };
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", onData);
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`http.server ended (${code}): ${seen}`)));
  });
}

// chromiumPath() is CHROMIUM when set, else the first chromium or chromium-browser on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  return null;
}

// Flags that keep a headless Chromium from reaching for the network on its own.
const quietFlags = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Playwright is loaded here, not at the top, so that the tests without a browser start at once.
export async function launch() {
  const { chromium } = await import("playwright-core");
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: quietFlags });
}

// runNative(file, packageName) runs the native tool as the page runs it.
export function runNative(file, packageName = "main") {
  const args = ["-i", file];
  if (packageName !== "") args.push("-p=" + packageName);
  const result = spawnSync(native, args, { maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString() };
}

// schemaFiles(dir) lists the .json files below dir, sorted, as paths.
export function schemaFiles(dir) {
  if (!existsSync(dir)) return [];
  const found = [];
  const walk = (d) => {
    for (const name of readdirSync(d).sort()) {
      const path = join(d, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (name.endsWith(".json")) found.push(path);
    }
  };
  walk(dir);
  return found.sort((a, b) => (relative(dir, a) < relative(dir, b) ? -1 : 1));
}

export function readBytes(path) {
  return new Uint8Array(readFileSync(path));
}

// pasteEvent(page, text) replaces the schema with text as a paste does, through the editor's
// own paste handling, without the clipboard: a large text goes in at once. The page keeps the
// function as window.pasteText, for scripts that paste from inside it.
export async function pasteEvent(page, text) {
  await page.evaluate((t) => {
    window.pasteText ??= (pasted) => {
      const content = document.querySelector("#schema .cm-content");
      content.focus();
      document.execCommand("selectAll");
      const data = new DataTransfer();
      data.setData("text/plain", pasted);
      content.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
      );
    };
    window.pasteText(t);
  }, text);
}

// afterRun(page, action, timeout) does the action and waits until the page shows the run it
// started: one run more than before, and none going on.
export async function afterRun(page, action, timeout = 30000) {
  const runs = Number(await page.evaluate(() => document.body.dataset.runs));
  await action();
  await page.waitForFunction(
    (n) => Number(document.body.dataset.runs) > n && document.body.dataset.state === "done",
    runs,
    { timeout },
  );
}

// A schema of about `size` bytes shaped like real ones: definitions whose properties have
// types, descriptions, nested objects and references to each other.
export function schemaOfSize(size) {
  const definitions = [];
  let bytes = 0;
  for (let i = 0; bytes < size; i++) {
    const def = JSON.stringify({
      description: `Record kind ${i}, as the service returns it.`,
      type: "object",
      properties: {
        id: { type: "integer" },
        display_name: { type: "string", description: "Shown to users." },
        created_at: { type: "string", format: "date-time" },
        score: { type: "number" },
        active: { type: "boolean" },
        tags: { type: "array", items: { type: "string" } },
        owner: { $ref: `#/definitions/kind${Math.max(0, i - 1)}` },
        address: {
          type: "object",
          properties: { street_name: { type: "string" }, zip_code: { type: "string" } },
        },
      },
    });
    definitions.push(`"kind${i}": ${def}`);
    bytes += def.length + 12;
  }
  return `{"$schema": "http://json-schema.org/draft-07/schema#", "id": "bench", "definitions": {\n${definitions.join(",\n")}\n}}\n`;
}
