// Builds the page into one folder: node build.mjs [OUT]. The same lockfile and sources give the
// same bytes. The tool's module is the one the Go module embeds, copied, not built again.
import * as esbuild from "esbuild";
import { chmodSync, copyFileSync, readdirSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..");
const out = resolve(process.argv[2] ?? join(repo, "build", "web"));

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
await esbuild.build({
  absWorkingDir: here,
  entryPoints: [
    { in: "src/page.js", out: "page" },
    { in: "src/page.css", out: "page" },
    { in: "src/worker.js", out: "worker" },
  ],
  outdir: out,
  bundle: true,
  minify: true,
  format: "iife",
  target: ["chrome110", "firefox115", "safari16"],
  loader: { ".json": "text" },
  legalComments: "none",
  logLevel: "warning",
});
copyFileSync(join(here, "index.html"), join(out, "index.html"));
copyFileSync(join(repo, "go", "internal", "wasm", "schemastruct.wasm"), join(out, "schemastruct.wasm"));
for (const name of readdirSync(out)) chmodSync(join(out, name), 0o644);

// The licences of what the page carries: the tool's own and the WASI shim's.
const shim = join(here, "node_modules", "@bjorn3", "browser_wasi_shim");
const notices = [
  ["schemastruct", readFileSync(join(repo, "LICENSE"), "utf8")],
  ["@bjorn3/browser_wasi_shim (MIT)", readFileSync(join(shim, "LICENSE-MIT"), "utf8")],
];
writeFileSync(
  join(out, "LICENSES.txt"),
  notices.map(([name, text]) => `${name}\n\n${text.trim()}\n`).join("\n\n"),
);
console.log(`page built in ${out}`);
