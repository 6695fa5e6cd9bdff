// Builds the page into one folder: node build.mjs [OUT]. The same lockfile and sources give the
// same bytes. The tool's module is the page's, committed beside the Go module (scripts/wasm.sh
// builds it with SIMD128; the Go module runs a translation of another build), copied, not built
// again.
import * as esbuild from "esbuild";
import { chmodSync, copyFileSync, readdirSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..");
const out = resolve(process.argv[2] ?? join(repo, "build", "web"));

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const result = await esbuild.build({
  absWorkingDir: here,
  entryPoints: [
    { in: "src/page.js", out: "page" },
    { in: "src/page.css", out: "page" },
    { in: "src/worker.js", out: "worker" },
    { in: "src/service_worker.js", out: "service-worker" },
  ],
  outdir: out,
  bundle: true,
  minify: true,
  format: "iife",
  target: ["chrome110", "firefox115", "safari16"],
  loader: { ".json": "text" },
  legalComments: "none",
  logLevel: "warning",
  metafile: true,
});
// The footer's version is the tool's, as CMakeLists.txt gives it.
const version = /^project\(schemastruct VERSION ([0-9.]+)/m.exec(readFileSync(join(repo, "CMakeLists.txt"), "utf8"))[1];
writeFileSync(join(out, "index.html"), readFileSync(join(here, "index.html"), "utf8").replace("@VERSION@", version));
copyFileSync(join(repo, "go", "internal", "wasm", "schemastruct.wasm"), join(out, "schemastruct.wasm"));
for (const name of readdirSync(out)) chmodSync(join(out, name), 0o644);

// The licences of what the page carries: the tool's own and every package bundled into it.
const packages = new Map();
for (const input of Object.keys(result.metafile.inputs)) {
  const found = /^(.*node_modules\/(?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (found) packages.set(found[1], join(here, found[1]));
}
const notices = [`schemastruct\n\n${readFileSync(join(repo, "LICENSE"), "utf8").trim()}\n`];
for (const dir of [...packages.values()].sort()) {
  const meta = JSON.parse(readFileSync(join(dir, "package.json"), "utf8"));
  const licence = readdirSync(dir).filter((f) => /^LICEN[CS]E/i.test(f)).sort();
  const texts = licence.map((f) => readFileSync(join(dir, f), "utf8").trim()).join("\n\n");
  notices.push(`${meta.name} ${meta.version} (${meta.license})\n\n${texts}\n`);
}
writeFileSync(join(out, "LICENSES.txt"), notices.join("\n\n"));
console.log(`page built in ${out}`);
