// The page's speed in headless Chromium, printed as figures: the time from a keystroke's
// debounce to the Go text on screen for a 2 KB and a 1 MB schema, the first load to a ready page,
// a 10 MB schema's run and the longest the page's thread was held up meanwhile, and the bytes
// the page transfers. node web/bench/page_bench.mjs [--quick]
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { afterRun, launch, pageDir, pasteEvent, serve } from "../test/harness.mjs";

const quick = process.argv.includes("--quick");
const rounds = (n) => (quick ? Math.min(n, 2) : n);

// A schema of about `size` bytes shaped like real ones: definitions whose properties have
// types, descriptions, nested objects and references to each other.
function schemaOfSize(size) {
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

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return {
    median: sorted[Math.floor(sorted.length / 2)],
    max: sorted[sorted.length - 1],
  };
};
const ms = (v) => `${v.toFixed(1)} ms`;

const server = await serve(pageDir);
const browser = await launch();
const rows = [];

async function openPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.runs === "1");
  return { context, page };
}

try {
  // First load, each in a new context with an empty cache.
  const loads = [];
  let transfer = 0;
  for (let i = 0; i < rounds(5); i++) {
    const { context, page } = await openPage();
    const figures = await page.evaluate(() => ({
      ready: performance.getEntriesByName("schemastruct-ready")[0].startTime,
      bytes: [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
        .reduce((sum, e) => sum + e.transferSize, 0),
    }));
    loads.push(figures.ready);
    transfer = figures.bytes;
    await context.close();
  }
  rows.push(["first load to a ready page", stats(loads), 1000]);

  // A keystroke at the end of a schema: from the debounce's end to the frame with the Go text.
  const { context, page } = await openPage();
  async function typed(text, count) {
    const durations = [];
    await afterRun(page, () => pasteEvent(page, text));
    await page.keyboard.press("ControlOrMeta+End");
    for (let i = 0; i < count; i++) {
      await afterRun(page, () => page.keyboard.press(i % 2 ? "Backspace" : "Space"));
      durations.push(
        await page.evaluate(() => performance.getEntriesByName("schemastruct-run").at(-1).duration),
      );
    }
    return durations;
  }
  const small = schemaOfSize(1500);
  const large = schemaOfSize(1 << 20);
  rows.push([`${(small.length / 1024).toFixed(1)} KB schema, keystroke to Go text`, stats(await typed(small, rounds(20))), 50]);
  rows.push([`${(large.length / 1048576).toFixed(2)} MB schema, keystroke to Go text`, stats(await typed(large, rounds(10))), 300]);

  // A 10 MB schema pasted: the run, and the longest task on the page's thread meanwhile.
  if (!quick) {
    const huge = schemaOfSize(10 << 20);
    // The text is handed to the page first, so that taking in the argument is not counted.
    await afterRun(page, () => pasteEvent(page, "{}"));
    await page.evaluate((t) => (window.huge = t), huge);
    await page.evaluate(() => {
      window.longest = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
      }).observe({ type: "longtask" });
    });
    await afterRun(page, () => page.evaluate(() => window.pasteText(window.huge)), 60000);
    const figures = await page.evaluate(() => {
      const run = performance.getEntriesByName("schemastruct-run").at(-1);
      return { run: run.duration, tool: run.detail.toolMs, longest: window.longest };
    });
    rows.push([`${(huge.length / 1048576).toFixed(1)} MB schema pasted, to Go text`, { median: figures.run, max: figures.run }, null]);
    rows.push(["  of which the tool in the worker", { median: figures.tool, max: figures.tool }, null]);
    rows.push(["  longest task on the page's thread, paste included", { median: figures.longest, max: figures.longest }, null]);
  }
  await context.close();

  const files = readdirSync(pageDir).filter((f) => f !== "LICENSES.txt");
  const raw = files.reduce((n, f) => n + readFileSync(join(pageDir, f)).length, 0);
  const gzip = files.reduce((n, f) => n + gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length, 0);

  console.log(`page speed in headless Chromium ${browser.version()}${quick ? " (quick: figures not for the record)" : ""}`);
  console.log("| case | median | max | target |");
  console.log("|---|---|---|---|");
  for (const [name, s, target] of rows) {
    console.log(`| ${name} | ${ms(s.median)} | ${ms(s.max)} | ${target ? `≤ ${target} ms` : "reported"} |`);
  }
  console.log(
    `transfer on first load: ${transfer} bytes (${files.length} files, ${raw} bytes; ${gzip} bytes with gzip -9 from a server that compresses)`,
  );
} finally {
  await browser.close();
  server.stop();
}
