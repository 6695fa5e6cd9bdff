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
// Each large case has a browser of its own: a renderer that ran an earlier case keeps memory it
// freed, which a later case reuses without growing, and would be counted as not needed.
async function rendererPids(browserSession) {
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
const rows = [];

async function renderers(browserSession) {
  const seen = new Map();
  for (const pid of await rendererPids(browserSession)) {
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

async function openPage(on = browser) {
  const context = await on.newContext({ viewport: { width: 1280, height: 800 }, permissions: ["clipboard-read", "clipboard-write"] });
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
  // measureLarge(open, text, act) opens a page with open(browser) in a browser of its own, puts
  // the text on the clipboard and selects the editor's text when there is a text, and resolves
  // with the renderers' growth over act(page) and the page.
  async function measureLarge(open, text, act) {
    const own = await launch();
    const ownSession = await own.newBrowserCDPSession();
    const { context, page } = await open(own);
    if (text !== null) {
      await page.evaluate((t) => navigator.clipboard.writeText(t), text);
      await page.locator(".cm-content, textarea").first().focus();
      await page.keyboard.press("ControlOrMeta+A");
    }
    // Collected first, so that garbage from before (the text put on the clipboard) is not
    // counted as memory the page gave back.
    const session = await context.newCDPSession(page);
    await session.send("HeapProfiler.collectGarbage");
    await page.waitForTimeout(500);
    const before = await renderers(ownSession);
    for (const pid of before.keys()) writeFileSync(`/proc/${pid}/clear_refs`, "5");
    await watchTasks(page);
    await act(page);
    await page.waitForTimeout(500);
    // The page's garbage collected first, so that "after" is what the page still holds.
    await session.send("HeapProfiler.collectGarbage");
    await page.waitForTimeout(200);
    const grew = growth(before, await renderers(ownSession));
    return { grew, page, close: () => own.close() };
  }
  const memory = (grew) => `peak +${mb(grew.peak)}, after a collection +${mb(grew.settled)}`;

  for (const c of cases) {
    const path = largeSchema(c.bytes);
    const size = statSync(path).size;
    const goBytes = runNative(path).stdout.length;
    const text = c.how === "pasted" ? readFileSync(path, "utf8") : null;
    const { grew, page, close } = await measureLarge(openPage, text, async (page) => {
      if (c.how === "pasted") {
        await afterRun(page, () => page.keyboard.press("ControlOrMeta+V"), 120000);
      } else {
        const chooser = page.waitForEvent("filechooser");
        await page.getByRole("button", { name: "Open file…" }).click();
        await afterRun(page, async () => (await chooser).setFiles(path), 120000);
      }
    });
    rows.push({
      name: `${mb(size)} schema ${c.how}, to ${mb(goBytes)} of Go text`,
      time: { median: await lastRun(page), max: await lastRun(page) },
      task: await longest(page),
      target: `${c.task} ms`,
      memory: `${memory(grew)} (bound ${mb(4 * size + goBytes)})`,
    });
    await close();
    // What the browser itself needs for the paste: the same text pasted into a page that only
    // keeps it, as a Blob as the page does, and does nothing else.
    if (c.how === "pasted") {
      const blank = await measureLarge(
        async (own) => {
          const context = await own.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
          const page = await context.newPage();
          await page.goto(server.url + "LICENSES.txt");
          await page.setContent(
            "<textarea></textarea><script>document.querySelector('textarea').onpaste = (e) => {" +
              "window.kept = new Blob([e.clipboardData.getData('text/plain')]); e.preventDefault();" +
              "document.body.dataset.done = '1'; };</script>",
          );
          return { context, page };
        },
        text,
        async (page) => {
          await page.keyboard.press("ControlOrMeta+V");
          await page.waitForFunction(() => document.body.dataset.done === "1");
        },
      );
      rows.push({ name: `the same paste into a page that only keeps it as a Blob`, memory: memory(blank.grew) });
      await blank.close();
    }
    rmSync(path);
  }

  const files = readdirSync(pageDir).filter((f) => f !== "LICENSES.txt");
  const raw = files.reduce((n, f) => n + readFileSync(join(pageDir, f)).length, 0);
  const gzip = files.reduce((n, f) => n + gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length, 0);

  console.log(`page speed in headless Chromium ${browser.version()}${quick ? " (quick: figures not for the record)" : ""}`);
  console.log("| case | median | max | longest task | target (longest task for the large ones) | page memory |");
  console.log("|---|---|---|---|---|---|");
  for (const r of rows) {
    const time = r.time ? [ms(r.time.median), ms(r.time.max), ms(r.task), r.target] : ["", "", "", ""];
    console.log(`| ${r.name} | ${time.join(" | ")} | ${r.memory ?? ""} |`);
  }
  console.log(
    `transfer on first load: ${transfer} bytes (${files.length} files, ${raw} bytes; ${gzip} bytes with gzip -9 from a server that compresses)`,
  );
} finally {
  await browser.close();
  server.stop();
  if (existsSync(scratch)) rmSync(scratch, { recursive: true, force: true });
}
