// The page's speed in headless Chromium, printed as one table: the first load to a ready page, a
// keystroke's debounce to the Go text for a 2 KB and a 1 MB schema, a 10 MB schema pasted and a
// 50 MB one opened as a file, each with the longest task on the page's thread and, for the two
// large ones, the page's memory; then the bytes the page transfers.
//   node web/bench/page_bench.mjs [--quick] [--make-inputs PATH]
// With --make-inputs (the repo's bench/make_inputs.cc, built with -DSCHEMASTRUCT_BENCH=ON) the
// large schemas are its `realistic` ones (seed 1); without it, schemaOfSize's.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { afterRun, launch, pageDir, pasteEvent, runNative, schemaOfSize, serve } from "../test/harness.mjs";

const quick = process.argv.includes("--quick");
const rounds = (n) => (quick ? Math.min(n, 2) : n);
const makeInputs = process.argv[process.argv.indexOf("--make-inputs") + 1];
const scratch = mkdtempSync(join(tmpdir(), "schemastruct-bench-"));

// largeSchema(bytes) is the path of a schema of about that size.
function largeSchema(bytes) {
  const path = join(scratch, `${bytes}.json`);
  if (process.argv.includes("--make-inputs")) {
    const made = spawnSync(makeInputs, ["--seed", "1", "realistic", String(bytes), path], { stdio: "inherit" });
    if (made.status !== 0) throw new Error(`${makeInputs} failed`);
  } else {
    writeFileSync(path, schemaOfSize(bytes));
  }
  return path;
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const ms = (v) => `${v.toFixed(0)} ms`;
const mb = (v) => `${(v / 1e6).toFixed(1)} MB`;

// The page's memory: how much the renderer processes grew, at their peak (VmHWM, reset before
// each large case through Linux's clear_refs) and once the Go text is shown. The page, its worker
// and the module's memory live in one renderer; the others (a spare one) stay idle meanwhile.
async function rendererPids() {
  const info = await browserSession.send("SystemInfo.getProcessInfo");
  return info.processInfo.filter((p) => p.type === "renderer").map((p) => String(p.id));
}
const memoryOf = (pid) => {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]) * 1024;
  return { rss: kb("VmRSS"), peak: kb("VmHWM") };
};

const server = await serve(pageDir);
const browser = await launch();
const browserSession = await browser.newBrowserCDPSession();
const rows = [];

async function renderers() {
  const seen = new Map();
  for (const pid of await rendererPids()) {
    try {
      seen.set(pid, memoryOf(pid));
    } catch {}
  }
  return seen;
}

function growth(before, after) {
  let peak = 0;
  let settled = 0;
  for (const [pid, m] of after) {
    const base = before.get(pid)?.rss ?? 0;
    peak += Math.max(0, m.peak - base);
    settled += Math.max(0, m.rss - base);
  }
  return { peak, settled };
}

async function openPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, permissions: ["clipboard-read", "clipboard-write"] });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.runs === "1");
  return { context, page };
}

// The longest task on the page's thread from now on, read by longest(page).
const watchTasks = (page) =>
  page.evaluate(() => {
    window.longest = 0;
    window.taskObserver?.disconnect();
    window.taskObserver = new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
    });
    window.taskObserver.observe({ type: "longtask" });
  });
const longest = (page) => page.evaluate(() => window.longest);
const lastRun = (page) => page.evaluate(() => performance.getEntriesByName("schemastruct-run").at(-1).duration);

try {
  // First load, each in a new context with an empty cache; its long tasks from the start.
  const loads = [];
  const loadTasks = [];
  let transfer = 0;
  for (let i = 0; i < rounds(5); i++) {
    const { context, page } = await openPage();
    const figures = await page.evaluate(() => ({
      ready: performance.getEntriesByName("schemastruct-ready")[0].startTime,
      bytes: [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
        .reduce((sum, e) => sum + e.transferSize, 0),
      longest: Math.max(0, ...performance.getEntriesByType("longtask").map((e) => e.duration)),
    }));
    loads.push(figures.ready);
    loadTasks.push(figures.longest);
    transfer = figures.bytes;
    await context.close();
  }
  rows.push({ name: "first load to the first Go text", time: stats(loads), task: Math.max(...loadTasks), target: "500 ms" });

  // A keystroke at the end of a schema: from the debounce's end to the frame with the Go text.
  const { context, page } = await openPage();
  async function typed(text, count) {
    const durations = [];
    await afterRun(page, () => pasteEvent(page, text));
    await page.keyboard.press("ControlOrMeta+End");
    await watchTasks(page);
    for (let i = 0; i < count; i++) {
      await afterRun(page, () => page.keyboard.press(i % 2 ? "Backspace" : "Space"));
      durations.push(await lastRun(page));
    }
    return { time: stats(durations), task: await longest(page) };
  }
  const small = schemaOfSize(1500);
  const middle = schemaOfSize(1 << 20);
  rows.push({ name: `${(small.length / 1024).toFixed(1)} KB schema, keystroke to Go text`, ...(await typed(small, rounds(20))), target: "50 ms" });
  rows.push({ name: `${mb(middle.length)} schema, keystroke to Go text`, ...(await typed(middle, rounds(10))), target: "300 ms" });
  await context.close();

  // Large schemas, each in a page of its own: a paste of 10 MB, a file of 50 MB. The text is put
  // on the clipboard before, and pasted with the keys, as a visitor does.
  const cases = [
    { bytes: 10e6, how: "pasted", task: 200 },
    ...(quick ? [] : [{ bytes: 50e6, how: "opened as a file", task: 500 }]),
  ];
  for (const c of cases) {
    const path = largeSchema(c.bytes);
    const size = statSync(path).size;
    const goBytes = runNative(path).stdout.length;
    const { context, page } = await openPage();
    if (c.how === "pasted") {
      await page.evaluate((t) => navigator.clipboard.writeText(t), readFileSync(path, "utf8"));
      await page.locator("#schema .cm-content").focus();
      await page.keyboard.press("ControlOrMeta+A");
    }
    await page.waitForTimeout(500);
    const before = await renderers();
    for (const pid of before.keys()) writeFileSync(`/proc/${pid}/clear_refs`, "5");
    await watchTasks(page);
    if (c.how === "pasted") {
      await afterRun(page, () => page.keyboard.press("ControlOrMeta+V"), 120000);
    } else {
      const chooser = page.waitForEvent("filechooser");
      await page.getByRole("button", { name: "Open file…" }).click();
      await afterRun(page, async () => (await chooser).setFiles(path), 120000);
    }
    await page.waitForTimeout(500);
    // The page's garbage collected first, so that "after" is what the page still holds.
    const session = await context.newCDPSession(page);
    await session.send("HeapProfiler.collectGarbage");
    await page.waitForTimeout(200);
    const grew = growth(before, await renderers());
    rows.push({
      name: `${mb(size)} schema ${c.how}, to ${mb(goBytes)} of Go text`,
      time: { median: await lastRun(page), max: await lastRun(page) },
      task: await longest(page),
      target: `${c.task} ms`,
      memory: `peak +${mb(grew.peak)}, after a collection +${mb(grew.settled)} (bound ${mb(4 * size + goBytes)})`,
    });
    await context.close();
    rmSync(path);
  }

  const files = readdirSync(pageDir).filter((f) => f !== "LICENSES.txt");
  const raw = files.reduce((n, f) => n + readFileSync(join(pageDir, f)).length, 0);
  const gzip = files.reduce((n, f) => n + gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length, 0);

  console.log(`page speed in headless Chromium ${browser.version()}${quick ? " (quick: figures not for the record)" : ""}`);
  console.log("| case | median | max | longest task | target (longest task for the large ones) | page memory |");
  console.log("|---|---|---|---|---|---|");
  for (const r of rows) {
    console.log(`| ${r.name} | ${ms(r.time.median)} | ${ms(r.time.max)} | ${ms(r.task)} | ${r.target} | ${r.memory ?? ""} |`);
  }
  console.log(
    `transfer on first load: ${transfer} bytes (${files.length} files, ${raw} bytes; ${gzip} bytes with gzip -9 from a server that compresses)`,
  );
} finally {
  await browser.close();
  server.stop();
  if (existsSync(scratch)) rmSync(scratch, { recursive: true, force: true });
}
