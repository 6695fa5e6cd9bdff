// The built page in headless Chromium against the native tool: what it shows for pasted, opened
// and dropped schemas, the syntax-error mark, copy and download, keyboard use, colour schemes.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import {
  afterRun as afterPageRun,
  launch,
  native,
  pageDir,
  pasteEvent,
  readBytes,
  repo,
  runNative,
  schemaFiles,
  schemaOfSize,
  serve,
  sharedDir,
} from "./harness.mjs";
import { refusalReasons } from "../src/refusals.js";

// A byte order mark is kept: the tool reads it as a byte of the input.
const utf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
const scratch = mkdtempSync(join(tmpdir(), "schemastruct-page-"));
let server;
let browser;
let context;
let page;
const requests = [];

before(async () => {
  server = await serve(pageDir);
  browser = await launch();
  context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 720 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], {
    origin: server.url.replace(/\/$/, ""),
  });
  context.on("request", (request) => requests.push(`${request.method()} ${request.url()}`));
  await context.addInitScript(() => {
    window.policyViolations = [];
    document.addEventListener("securitypolicyviolation", (e) =>
      window.policyViolations.push(`${e.effectiveDirective} ${e.blockedURI}`),
    );
  });
  page = await context.newPage();
  page.on("pageerror", (err) => assert.fail(`page error: ${err}`));
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.runs === "1");
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const afterRun = (action) => afterPageRun(page, action);

// withContext(options, body) runs body(context) in a new context that records policy violations
// and page errors, and closes it after.
async function withContext(options, body) {
  const fresh = await browser.newContext(options);
  try {
    await fresh.addInitScript(() => {
      window.policyViolations = [];
      document.addEventListener("securitypolicyviolation", (e) =>
        window.policyViolations.push(`${e.effectiveDirective} ${e.blockedURI}`),
      );
    });
    fresh.on("page", (p) => p.on("pageerror", (err) => assert.fail(`page error: ${err}`)));
    await body(fresh);
  } finally {
    await fresh.close();
  }
}

async function loaded(p, url = server.url) {
  await p.goto(url);
  await p.waitForFunction(() => document.body.dataset.runs === "1");
}

const shownIn = (p) =>
  p.evaluate(() => ({
    output: window.schemastructPage.outputText(),
    failure: document.getElementById("failure").hidden ? "" : document.getElementById("failure-line").textContent,
    status: Number(document.body.dataset.status),
  }));

// The sizes the layout is checked at; a phone is also a touch screen.
const sizes = {
  desktop: { viewport: { width: 1366, height: 800 } },
  phone: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
};

// withPage(size, body) runs body(page) on the page loaded anew at that size, its first run done.
async function withPage(size, body) {
  const sized = await browser.newContext(sizes[size]);
  try {
    const p = await sized.newPage();
    p.on("pageerror", (err) => assert.fail(`page error (${size}): ${err}`));
    await p.goto(server.url);
    await p.waitForFunction(() => document.body.dataset.runs === "1");
    await body(p);
  } finally {
    await sized.close();
  }
}

async function shown() {
  return page.evaluate(() => ({
    output: window.schemastructPage.outputText(),
    failure: document.getElementById("failure").hidden
      ? ""
      : document.getElementById("failure-line").textContent,
    status: Number(document.body.dataset.status),
  }));
}

function expected(result) {
  return {
    output: utf8.decode(result.stdout),
    failure: result.stderr.replace(/\n$/, ""),
    status: result.status,
  };
}

async function paste(text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.locator("#schema .cm-content").focus();
  await page.keyboard.press("ControlOrMeta+A");
  await afterRun(() => page.keyboard.press("ControlOrMeta+V"));
}

async function setPackage(name) {
  await page.locator("#package").fill(name);
  await afterRun(() => page.locator("#package").dispatchEvent("input"));
}

// Files an editor holds as they are: UTF-8, no CR (it turns CR LF into LF) and no NUL.
function pastable(bytes) {
  try {
    const text = utf8.decode(bytes);
    return !text.includes("\r") && !text.includes("\0");
  } catch {
    return false;
  }
}

function sample(files, count) {
  if (files.length <= count) return files;
  const step = files.length / count;
  return Array.from({ length: count }, (_, i) => files[Math.floor(i * step)]);
}

async function openWithPicker(file) {
  const chooser = page.waitForEvent("filechooser");
  await page.getByRole("button", { name: "Open file…" }).click();
  await afterRun(async () => (await chooser).setFiles(file));
}

// SCHEMASTRUCT_PAGE_CORPUS sets how many shared schemas are run (a number, or all, which takes
// every conformance file too); a file the editor cannot hold as it is, such as a conformance
// file with bytes that are not UTF-8, goes through the file picker instead of a paste.
test("schemas pasted or opened show what the native tool prints", async () => {
  const own = [
    ...schemaFiles(join(repo, "examples")),
    ...schemaFiles(join(repo, "web", "examples")),
  ];
  const corpusFiles = schemaFiles(join(sharedDir, "corpus"));
  if (corpusFiles.length === 0) {
    console.log(`# no shared schemas below ${sharedDir}/corpus: only the bundled examples are pasted`);
  }
  const wanted = process.env.SCHEMASTRUCT_PAGE_CORPUS ?? "120";
  const conformance = schemaFiles(join(sharedDir, "conformance"));
  const corpusSample = sample(corpusFiles, wanted === "all" ? corpusFiles.length : Number(wanted));
  const corpus = [
    ...corpusSample,
    ...sample(conformance, wanted === "all" ? conformance.length : 40),
  ];
  const differ = [];
  let failures = 0;
  let opened = 0;
  for (const file of [...own, ...corpus]) {
    const want = expected(runNative(file));
    const bytes = readBytes(file);
    if (pastable(bytes)) {
      await paste(utf8.decode(bytes));
    } else {
      await openWithPicker(file);
      opened++;
    }
    const got = await shown();
    if (want.status !== 0) failures++;
    if (JSON.stringify(got) !== JSON.stringify(want)) differ.push(file);
  }
  const all = own.length + corpus.length;
  console.log(
    `# ${all - differ.length} of ${all} schemas equal (${corpus.length} shared ones; ` +
      `${all - opened} pasted, ${opened} opened; ${failures} refused by the tool)`,
  );
  assert.deepEqual(differ, []);
  if (corpusFiles.length > 0) assert.ok(corpusSample.length >= Math.min(100, corpusFiles.length));
});

// Each refusal is marked where the module's failure record points, brought into sight without a
// click (the paste leaves the view at the end, far from the mark), and explained in one line that
// links to the README. The mark's extent is checked in detail by failure_mark.test.mjs.
test("every refusal is marked, brought into sight and explained", async () => {
  const filler = Array.from({ length: 150 }, (_, i) => `    "f${i}": {"type": "string"}`).join(",\n");
  const schema = (first) => `{\n  "$schema": "s",\n  "properties": {\n    ${first},\n${filler}\n  }\n}\n`;
  const cases = [
    { name: "Type array", example: "Type array", kind: "type", marked: '["string", "null"]' },
    { name: "a null entry", text: schema('"gone": null'), kind: "null-entry", marked: "null" },
    {
      name: "a property key holding a backquote",
      text: schema('"a`b": {"type": "string"}'),
      kind: "refused-name",
      marked: "a`b",
    },
    { name: "a syntax error", text: schema('"a": }'), kind: "syntax", marked: "}" },
    { name: "no $schema", text: '{"id": "x"}', kind: "no-schema", marked: null },
  ];
  for (const c of cases) {
    if (c.example) await afterRun(() => page.getByRole("button", { name: c.example, exact: true }).click());
    else await paste(c.text);
    const seen = await page.evaluate(() => {
      const failure = document.getElementById("failure");
      const why = document.getElementById("failure-why");
      const spans = [...document.querySelectorAll("#schema .error-mark")];
      const scroller = document.querySelector("#schema .cm-scroller").getBoundingClientRect();
      const first = spans[0]?.getBoundingClientRect();
      const at = window.schemastructPage.errorMark();
      return {
        kind: failure.dataset.kind,
        shown: !failure.hidden && !why.hidden,
        reason: document.getElementById("failure-reason").textContent,
        link: why.querySelector("a").getAttribute("href"),
        drawn: spans.map((s) => s.textContent).join(""),
        kinds: [...new Set(spans.map((s) => s.dataset.kind))],
        inSight: !!first && first.top >= scroller.top && first.bottom <= scroller.bottom,
        fromText: at && window.schemastructPage.schemaText().slice(at.from),
        button: !document.getElementById("show-error").hidden,
      };
    });
    assert.equal(seen.kind, c.kind, c.name);
    assert.ok(seen.shown, `${c.name}: no reason shown`);
    assert.equal(seen.reason, refusalReasons[c.kind], c.name);
    assert.ok(seen.link.endsWith("README.md#what-it-does-not-do"), `${c.name}: ${seen.link}`);
    if (c.marked === null) {
      assert.deepEqual([seen.drawn, seen.fromText, seen.button], ["", null, false], c.name);
      continue;
    }
    assert.equal(seen.drawn, c.marked, c.name);
    assert.deepEqual(seen.kinds, [c.kind], c.name);
    assert.ok(seen.fromText.startsWith(c.marked), `${c.name}: the mark is not at its text`);
    assert.ok(seen.inSight, `${c.name}: the mark is not in sight`);
    assert.ok(seen.button, `${c.name}: no "Show in the schema"`);
  }
  // The button puts the cursor on the mark, for keyboard users.
  await paste(cases[1].text);
  await page.getByRole("button", { name: "Show in the schema" }).click();
  const cursor = await page.evaluate(() => ({
    focused: document.activeElement.closest("#schema") !== null,
    onMark: window.schemastructPage.cursor() === window.schemastructPage.errorMark().from,
  }));
  assert.deepEqual(cursor, { focused: true, onMark: true });
});

// A file is run as its bytes, CR LF line ends included, so the line and column are the tool's.
test("a file opened with the picker or dropped is run byte for byte", async () => {
  const valid = join(scratch, "crlf.schema.json");
  writeFileSync(valid, '{\r\n "$schema": "x",\r\n "properties": {"ä_b": {"type": "string"}}\r\n}\r\n');
  const broken = join(scratch, "crlf-broken.json");
  writeFileSync(broken, '{\r\n "$schema": "x",\r\n "properties": {"a": }\r\n}\r\n');

  await openWithPicker(valid);
  assert.deepEqual(await shown(), expected(runNative(valid)));

  // A byte order mark stays in the editor, so an edit keeps it, as an editor of the file would.
  const marked = join(scratch, "bom.schema.json");
  writeFileSync(marked, '\ufeff{"$schema": "x", "properties": {"a": {"type": "string"}}}');
  await openWithPicker(marked);
  assert.deepEqual(await shown(), expected(runNative(marked)));
  await page.locator("#schema .cm-content").focus();
  await page.keyboard.press("ControlOrMeta+End");
  await afterRun(() => page.keyboard.press("Space"));
  writeFileSync(marked, readFileSync(marked, "utf8") + " ");
  assert.deepEqual(await shown(), expected(runNative(marked)));

  const bytes = [...readFileSync(broken)];
  const dataTransfer = await page.evaluateHandle((b) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(b)], "crlf-broken.json"));
    return transfer;
  }, bytes);
  await afterRun(() => page.locator("#drop-zone").dispatchEvent("drop", { dataTransfer }));
  assert.deepEqual(await shown(), expected(runNative(broken)));
});

test("copy and download give the tool's bytes", async () => {
  const person = join(repo, "examples", "person.schema.json");
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  const want = runNative(person).stdout;

  await page.getByRole("button", { name: "Copy", exact: true }).click();
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Copied"));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, want.toString());

  const download = page.waitForEvent("download");
  await page.getByRole("button", { name: "Download .go" }).click();
  const file = await download;
  assert.equal(file.suggestedFilename(), "person.go");
  assert.deepEqual(readFileSync(await file.path()), want);
});

// The names follow where the text came from: an opened file's own until it is edited or pasted
// over, an example's file, and otherwise the README's schema.json and models.go.
test("the command hint and the download name follow the schema's source", async () => {
  const opened = join(scratch, "invoice.schema.json");
  writeFileSync(opened, readFileSync(join(repo, "examples", "person.schema.json")));
  const steps = [
    { name: "a file opened", act: () => openWithPicker(opened), file: "invoice.schema.json", go: "invoice.go" },
    {
      name: "the file, typed into",
      act: async () => {
        await page.locator("#schema .cm-content").focus();
        await page.keyboard.press("ControlOrMeta+End");
        await afterRun(() => page.keyboard.press("Space"));
      },
      file: "schema.json",
      go: "models.go",
    },
    { name: "an example", act: () => afterRun(() => page.getByRole("button", { name: "Order" }).click()), file: "order.schema.json", go: "order.go" },
    { name: "a paste over it", act: () => paste(readFileSync(opened, "utf8")), file: "schema.json", go: "models.go" },
  ];
  for (const step of steps) {
    await step.act();
    assert.equal(await page.locator("#command").textContent(), `· the same as schemastruct -i ${step.file} -p main`, step.name);
    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Download .go" }).click();
    assert.equal((await download).suggestedFilename(), step.go, step.name);
  }
});

// The running state, with a worker whose answers come 400 ms late: it shows after 150 ms, is said
// by the status line, a polite live region, and goes with the result. A quick run never shows it.
test("a run over 150 ms shows a running state, told politely", async () => {
  const watch = (p) =>
    p.evaluate(() => {
      window.statusSeen = [];
      const status = document.getElementById("status");
      window.statusObserver?.disconnect();
      window.statusObserver = new MutationObserver(() =>
        window.statusSeen.push({
          text: status.textContent,
          at: performance.now() - window.runAsked,
          visible: status.getBoundingClientRect().height > 0 && getComputedStyle(status).visibility === "visible",
          running: document.body.classList.contains("running"),
          busy: document.getElementById("output").getAttribute("aria-busy"),
        }),
      );
      window.statusObserver.observe(status, { childList: true, characterData: true, subtree: true });
      window.runAsked = performance.now();
    });

  await watch(page);
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  const quick = await page.evaluate(() => window.statusSeen);
  assert.ok(quick.every((s) => !s.running && !s.text.startsWith("Running")), JSON.stringify(quick));

  const slow = await browser.newContext();
  try {
    await slow.route(/\/worker\.js$/, (route) =>
      route.fulfill({
        contentType: "text/javascript",
        body: `const post = self.postMessage.bind(self);
self.postMessage = (message, transfer) => setTimeout(() => post(message, transfer), 400);
importScripts("worker.js?as-served");`,
      }),
    );
    const slowPage = await slow.newPage();
    await slowPage.goto(server.url);
    await slowPage.waitForFunction(() => document.body.dataset.runs === "1");
    assert.equal(await slowPage.locator("#status").getAttribute("aria-live"), "polite");
    await watch(slowPage);
    await afterPageRun(slowPage, () => slowPage.getByRole("button", { name: "Order" }).click());
    const seen = await slowPage.evaluate(() => window.statusSeen);
    const running = seen.find((s) => s.text === "Running the tool…");
    assert.ok(running, JSON.stringify(seen));
    assert.ok(running.at >= 150 && running.visible && running.running && running.busy === "true", JSON.stringify(running));
    const last = seen.at(-1);
    assert.ok(/^\d+ lines of Go$/.test(last.text) && !last.running && last.busy === null, JSON.stringify(last));
  } finally {
    await slow.close();
  }
});

// A failure is said when the visitor pauses, not over what they are doing: no alert anywhere.
test("the failure box and the status line are polite live regions", async () => {
  await paste("{");
  const regions = await page.evaluate(() => ({
    alerts: document.querySelectorAll('[role="alert"], [aria-live="assertive"]').length,
    failure: document.getElementById("failure").closest("[aria-live]")?.getAttribute("aria-live"),
    failureShown: !document.getElementById("failure").hidden,
    regionAlwaysThere: !document.getElementById("failure-region").hidden,
    status: document.getElementById("status").getAttribute("aria-live"),
  }));
  assert.deepEqual(regions, { alerts: 0, failure: "polite", failureShown: true, regionAlwaysThere: true, status: "polite" });
});

// Opened from disk, the page cannot load its module; it says why and the command that serves it.
test("opened as a file, the page says why it cannot run and how to serve it", async () => {
  const fromDisk = await browser.newContext();
  try {
    const diskPage = await fromDisk.newPage();
    await diskPage.goto(pathToFileURL(join(pageDir, "index.html")).href);
    const problem = diskPage.locator("#load-problem");
    await problem.waitFor({ state: "visible" });
    const text = (await problem.textContent()).replace(/\s+/g, " ");
    assert.match(text, /opened as a file/);
    assert.match(text, /run bash scripts\/web\.sh serve and open the address it prints/);
    assert.equal(await problem.locator("code").textContent(), "bash scripts/web.sh serve");
  } finally {
    await fromDisk.close();
  }
});

// An edit made while a long run is going on starts a run of its own, which wins.
test("a new input replaces a run that is still going on", async () => {
  const small = readFileSync(join(repo, "examples", "person.schema.json"), "utf8");
  const members = Array.from({ length: 150000 }, (_, i) => `"p${i}": {"type": "string"}`);
  await afterRun(() => pasteEvent(page, small)); // defines window.pasteText
  const runs = Number(await page.evaluate(() => document.body.dataset.runs));
  await afterRun(() =>
    page.evaluate(
      ([big, text]) => {
        // The edit comes as soon as the page has sent the 4 MB to the tool: an observer's
        // callback runs before the worker's answer can be taken.
        const observer = new MutationObserver(() => {
          if (document.body.dataset.state !== "running") return;
          observer.disconnect();
          window.pasteText(text);
        });
        observer.observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
        window.pasteText(big);
      },
      [`{"$schema": "s", "properties": {${members.join(", ")}}}`, small],
    ),
  );
  await page.waitForTimeout(500);
  assert.deepEqual(await shown(), expected(runNative(join(repo, "examples", "person.schema.json"))));
  // The long run was stopped, so only the edit's run was ever shown.
  assert.equal(Number(await page.evaluate(() => document.body.dataset.runs)), runs + 1);
});

test("the page is usable by keyboard alone and every control is named", async () => {
  // The name a control is announced by: its aria-label, its labels, its aria-labelledby, or for
  // a button its text.
  await page.evaluate(() => {
    window.nameOf = (el) =>
      el.getAttribute("aria-label") ||
      [...(el.labels ?? [])].map((l) => l.textContent.trim()).join(" ") ||
      (el.getAttribute("aria-labelledby") &&
        document.getElementById(el.getAttribute("aria-labelledby")).textContent.trim()) ||
      (el.tagName === "BUTTON" ? el.textContent.trim() : "");
  });
  const controls = await page.evaluate(() =>
    [...document.querySelectorAll("button, input, textarea, select, [tabindex], [contenteditable]")]
      .filter((el) => el.type !== "file" && el.checkVisibility() && (el.tabIndex >= 0 || el.isContentEditable))
      .map((el) => ({ tag: el.tagName, name: window.nameOf(el) })),
  );
  for (const control of controls) assert.ok(control.name, `a ${control.tag} has no name`);
  const names = controls.map((c) => c.name);
  for (const name of ["JSON Schema", "Go source", "Package", "Open file…", "Copy", "Download .go", "Order"]) {
    assert.ok(names.includes(name), `no control named ${name}`);
  }

  // Tab reaches every control; Enter and typing work on them. A blur leaves Tab's starting point
  // where the focus was, so the walk goes once round the page, links included.
  await page.evaluate(() => document.activeElement?.blur());
  const links = await page.evaluate(() => [...document.querySelectorAll("a[href]")].filter((a) => a.checkVisibility()).length);
  const reached = new Set();
  for (let i = 0; i < controls.length + links + 2; i++) {
    await page.keyboard.press("Tab");
    reached.add(await page.evaluate(() => window.nameOf(document.activeElement)));
  }
  for (const name of names) assert.ok(reached.has(name), `Tab never reaches ${name}`);
  await page.getByRole("button", { name: "Order" }).focus();
  await afterRun(() => page.keyboard.press("Enter"));
  await page.locator("#package").focus();
  await page.keyboard.press("ControlOrMeta+A");
  await afterRun(() => page.keyboard.type("модели_заказов_и_клиентов"));
  assert.deepEqual(
    await shown(),
    expected(runNative(join(repo, "web", "examples", "order.schema.json"), "модели_заказов_и_клиентов")),
  );
  await setPackage("main");
});

test("the colours follow the system's light or dark preference", async () => {
  const luminance = async (scheme) => {
    await page.emulateMedia({ colorScheme: scheme });
    return page.evaluate(() => {
      const [r, g, b] = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
      return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    });
  };
  assert.ok((await luminance("dark")) < 0.2);
  assert.ok((await luminance("light")) > 0.8);
});

// A control's border is what shows where it is, so it needs 3:1 against what lies on both of its
// sides: the control's own background and the one around it.
test("control borders have 3:1 contrast or more, light and dark", async () => {
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme });
    const low = await page.evaluate(() => {
      const rgb = (colour) => colour.match(/[\d.]+/g).map(Number);
      const luminance = (colour) => {
        const [r, g, b] = rgb(colour).slice(0, 3).map((v) => {
          const c = v / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const opaque = (colour) => rgb(colour).length < 4 || rgb(colour)[3] > 0;
      const background = (el) => {
        for (; el; el = el.parentElement) {
          const colour = getComputedStyle(el).backgroundColor;
          if (opaque(colour)) return colour;
        }
        return "rgb(255, 255, 255)";
      };
      const ratio = (a, b) => {
        const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
        return (x + 0.05) / (y + 0.05);
      };
      const controls = [...document.querySelectorAll("button:not(:disabled), input[type=text], textarea, .view")]
        .filter((el) => el.getBoundingClientRect().height > 0);
      return controls.flatMap((el) => {
        const border = getComputedStyle(el).borderTopColor;
        const sides = [background(el), background(el.parentElement)];
        return sides
          .map((side) => ratio(border, side))
          .filter((r) => r < 3)
          .map((r) => `${el.id || el.textContent.trim()}: ${r.toFixed(2)}`);
      });
    });
    assert.deepEqual(low, [], scheme);
  }
  await page.emulateMedia({ colorScheme: "light" });
});

// The README shows the example's output with -p models, and a picture of the page with it.
test("the README's example: its output and the screenshot", async () => {
  const readme = readFileSync(join(repo, "README.md"), "utf8");
  const block = (lang, after) => {
    const from = readme.indexOf(after);
    const start = readme.indexOf("```" + lang + "\n", from) + lang.length + 4;
    return readme.slice(start, readme.indexOf("```\n", start));
  };
  const schema = block("json", "This `schema.json`:");
  assert.equal(readFileSync(join(repo, "web", "examples", "order.schema.json"), "utf8"), schema);
  await afterRun(() => page.getByRole("button", { name: "Order" }).click());
  await setPackage("models");
  assert.equal((await shown()).output, block("go", "this `models.go`:"));
  await page.emulateMedia({ colorScheme: "light" });
  await page.setViewportSize({ width: 1100, height: 640 });
  await page.evaluate(() => document.activeElement?.blur());
  const shot = join(repo, "build", "page-screenshot.png");
  await page.screenshot({ path: shot });
  console.log(`# screenshot: ${shot}`);
  await setPackage("main");
});

// Highlighting, search, bracket matching and folding in both views, at both sizes; none of them
// changes the Go text, which stays the module's bytes.
test("both views highlight, search, match brackets and fold, desktop and phone", async () => {
  const order = join(repo, "web", "examples", "order.schema.json");
  const views = [
    {
      id: "schema",
      switchTo: "Schema",
      colours: { '"$schema"': "--hl-property", '"order"': "--hl-string" },
      find: "type",
      folded: 1,
    },
    {
      id: "output",
      switchTo: "Go",
      colours: { struct: "--hl-keyword", int: "--hl-keyword", '`json:"id,omitempty"`': "--hl-string" },
      find: "customer",
      folded: 3,
    },
  ];
  for (const size of Object.keys(sizes)) {
    await withPage(size, async (p) => {
      for (const v of views) {
        const where = `${size}, ${v.id}`;
        if (size === "phone") await p.getByRole("button", { name: v.switchTo, exact: true }).click();
        const content = p.locator(`#${v.id} .cm-content`);
        const colours = await p.evaluate(({ id, wanted }) => {
          const probe = document.createElement("span");
          document.body.append(probe);
          const seen = {};
          for (const [text, variable] of Object.entries(wanted)) {
            probe.style.color = `var(${variable})`;
            const token = [...document.querySelectorAll(`#${id} .cm-line span`)].find((s) => s.textContent === text);
            seen[text] = token ? getComputedStyle(token).color === getComputedStyle(probe).color : "not found";
          }
          probe.remove();
          return seen;
        }, { id: v.id, wanted: v.colours });
        assert.deepEqual(colours, Object.fromEntries(Object.keys(v.colours).map((t) => [t, true])), where);

        // Search finds every occurrence, in any case, and Escape closes the panel.
        const text = await p.evaluate((id) => window.schemastructPage[id === "schema" ? "schemaText" : "outputText"](), v.id);
        // Typed, not filled: the panel takes its query on each key.
        const field = p.locator(`#${v.id} .cm-search input[name=search]`);
        await content.focus();
        await p.keyboard.press("ControlOrMeta+F");
        await field.pressSequentially(v.find);
        await p.keyboard.press("Enter");
        const matches = await p.locator(`#${v.id} .cm-searchMatch`).count();
        const occurrences = text.toLowerCase().split(v.find).length - 1;
        assert.ok(occurrences > 1 && matches === occurrences, `${where}: ${matches} of ${occurrences} found`);
        // From the first "{" found, the cursor after it: the bracket and its match are marked.
        await field.fill("");
        await field.pressSequentially("{");
        await p.keyboard.press("Enter");
        await p.keyboard.press("Escape");
        assert.equal(await p.locator(`#${v.id} .cm-search`).count(), 0, where);
        await p.keyboard.press("ArrowRight");
        assert.equal(await p.locator(`#${v.id} .cm-matchingBracket`).count(), 2, `${where}: brackets`);

        // Folding everything by keyboard, then one block by a tap on its marker.
        await p.keyboard.press("Control+Alt+BracketLeft");
        assert.equal(await p.locator(`#${v.id} .cm-foldPlaceholder`).count(), v.folded, `${where}: fold all`);
        await p.keyboard.press("Control+Alt+BracketRight");
        assert.equal(await p.locator(`#${v.id} .cm-foldPlaceholder`).count(), 0, `${where}: unfold all`);
        const marker = p.locator(`#${v.id} .cm-foldGutter span[title="Fold line"]`).first();
        if (size === "phone") await marker.tap();
        else await marker.click();
        assert.equal(await p.locator(`#${v.id} .cm-foldPlaceholder`).count(), 1, `${where}: fold one`);
      }
      const output = await p.evaluate(() => window.schemastructPage.outputText());
      assert.equal(output, expected(runNative(order)).output, `${size}: the Go text changed`);
    });
  }
});

// Below 700 px one view shows at a time, chosen by a switch; the Go text is in sight on load.
test("on a phone, a switch shows one view at a time, with its actions, in 44 px targets", async () => {
  await withPage("phone", async (p) => {
    const layout = () =>
      p.evaluate(() => {
        const shown = (id) => document.getElementById(id).checkVisibility();
        const intro = document.getElementById("intro");
        const targets = [...document.querySelectorAll("button, textarea, input:not([type=file])")]
          .filter((el) => el.checkVisibility())
          .map((el) => ({ el, box: el.getBoundingClientRect() }));
        return {
          schema: shown("input-pane"),
          go: shown("output-pane"),
          pressed: ["show-schema", "show-go"].map((id) => document.getElementById(id).getAttribute("aria-pressed")),
          introLines: Math.round(intro.getBoundingClientRect().height / parseFloat(getComputedStyle(intro).lineHeight)),
          small: targets.filter((t) => t.box.height < 44 || t.box.width < 44).map((t) => t.el.id || t.el.textContent),
          outOfReach: targets.filter((t) => t.box.bottom > innerHeight || t.box.right > innerWidth).map((t) => t.el.id || t.el.textContent),
          pageScrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
          goTop: document.querySelector("#output .cm-line")?.getBoundingClientRect().top ?? null,
          editable: document.querySelector("#output .cm-content").getAttribute("contenteditable"),
        };
      });
    const first = await layout();
    assert.deepEqual(
      { ...first, goTop: undefined },
      {
        schema: false, go: true, pressed: ["false", "true"], introLines: 2, small: [], outOfReach: [],
        pageScrolls: false, goTop: undefined, editable: "false",
      },
    );
    assert.ok(first.goTop !== null && first.goTop < 844 / 2, `the Go text starts at ${first.goTop}`);

    // A tap on the Go text focuses it without making it editable, so no keyboard comes up; a
    // key changes nothing.
    const before = await p.evaluate(() => window.schemastructPage.outputText());
    await p.locator("#output .cm-line").nth(2).tap();
    await p.keyboard.type("x");
    assert.deepEqual(
      await p.evaluate(() => ({
        inGo: document.activeElement.closest("#output") !== null,
        editable: document.activeElement.isContentEditable,
        text: window.schemastructPage.outputText(),
      })),
      { inGo: true, editable: false, text: before },
    );

    await p.getByRole("button", { name: "Schema", exact: true }).tap();
    const schema = await layout();
    assert.deepEqual([schema.schema, schema.go, schema.pressed, schema.small, schema.outOfReach, schema.pageScrolls],
      [true, false, ["true", "false"], [], [], false]);
    // An example is seen as Go; a refusal's "Show in the schema" goes back to the schema.
    await afterPageRun(p, () => p.getByRole("button", { name: "Type array" }).tap());
    assert.deepEqual((await layout()).pressed, ["false", "true"]);
    await p.getByRole("button", { name: "Show in the schema" }).tap();
    assert.deepEqual(
      await p.evaluate(() => [document.getElementById("input-pane").checkVisibility(), document.activeElement.closest("#schema") !== null]),
      [true, true],
    );
  });
});

// A long package name wraps inside its field instead of widening the page; the run takes it as
// typed, and a line break is kept out as a one-line field would.
test("a long package name wraps inside its field, desktop and phone", async () => {
  const name = "a_very_long_package_name_".repeat(8);
  for (const size of Object.keys(sizes)) {
    await withPage(size, async (p) => {
      await p.locator("#package").fill(name + "\n");
      await afterPageRun(p, () => p.locator("#package").dispatchEvent("input"));
      const seen = await p.evaluate(() => {
        const box = document.getElementById("package");
        const rect = box.getBoundingClientRect();
        return {
          value: box.value,
          inside: rect.left >= 0 && rect.right <= innerWidth,
          wrapped: rect.height > 2 * parseFloat(getComputedStyle(box).lineHeight),
          clipped: box.scrollHeight > box.clientHeight + 1,
          pageWidth: document.scrollingElement.scrollWidth,
          output: window.schemastructPage.outputText(),
        };
      });
      const order = join(repo, "web", "examples", "order.schema.json");
      assert.deepEqual(
        seen,
        { value: name, inside: true, wrapped: true, clipped: false, pageWidth: sizes[size].viewport.width, output: expected(runNative(order, name)).output },
        size,
      );
    });
  }
});

// After an edit, a file that was not UTF-8 is run as the editor's UTF-8: the screen looks the
// same, so a line says so. A UTF-8 file's edit needs no such line, and a new load removes it.
test("an edited file that was not UTF-8 says that its bytes are now UTF-8", async () => {
  const latin1 = join(scratch, "latin1.schema.json");
  writeFileSync(latin1, Buffer.from('{"$schema": "x", "properties": {"caf\xe9": {"type": "string"}}}', "latin1"));
  const plain = join(scratch, "plain.schema.json");
  writeFileSync(plain, '{"$schema": "x", "properties": {"café": {"type": "string"}}}');
  for (const [file, noted] of [[latin1, true], [plain, false]]) {
    await openWithPicker(file);
    const note = page.locator("#encoding-note");
    assert.equal(await note.isVisible(), false, file);
    await page.locator("#schema .cm-content").focus();
    await page.keyboard.press("ControlOrMeta+End");
    await afterRun(() => page.keyboard.press("Space"));
    assert.equal(await note.isVisible(), noted, file);
    if (noted) {
      const line = await note.textContent();
      assert.match(line, /^Edited: latin1\.schema\.json was not UTF-8, .* as UTF-8/);
      const box = await note.boundingBox();
      assert.ok(box.height < 2.5 * 15 * 0.85 * 1.45 * 1.2, "more than one line at this width");
    }
  }
  await afterRun(() => page.getByRole("button", { name: "Order" }).click());
  assert.equal(await page.locator("#encoding-note").isVisible(), false);
});

test("the footer gives the version, licence, source and README, and the page has an icon", async () => {
  const version = /^project\(schemastruct VERSION ([0-9.]+)/m.exec(readFileSync(join(repo, "CMakeLists.txt"), "utf8"))[1];
  const footer = await page.evaluate(() => ({
    text: document.querySelector("footer").textContent.replace(/\s+/g, " ").trim(),
    links: Object.fromEntries([...document.querySelectorAll("footer a")].map((a) => [a.textContent, a.getAttribute("href")])),
    icon: document.querySelector('link[rel="icon"]').getAttribute("href"),
  }));
  assert.ok(footer.text.startsWith(`schemastruct ${version} · MIT licence ·`), footer.text);
  assert.deepEqual(footer.links, {
    Source: "https://github.com/schemastruct/schemastruct",
    README: "https://github.com/schemastruct/schemastruct/blob/main/README.md",
    "Licences of what the page carries": "LICENSES.txt",
  });
  // An icon in the page itself: no request for it, and the browser draws it.
  assert.ok(footer.icon.startsWith("data:image/svg+xml,"), footer.icon);
  const drawn = await page.evaluate(async (href) => {
    const img = new Image();
    img.src = href;
    await img.decode();
    return img.naturalWidth > 0;
  }, footer.icon);
  assert.ok(drawn);
});

// Shared links bring other people's text into the page, so only its own files may run: the
// module still compiles (wasm-unsafe-eval), the worker starts, and nothing the page does is
// refused, while an injected script and a fetch elsewhere are.
test("the Content-Security-Policy lets only the page's own scripts, worker and module run", async () => {
  const policy = await page.evaluate(() =>
    Object.fromEntries(
      document.querySelector('meta[http-equiv="Content-Security-Policy"]').content.split(";")
        .map((d) => d.trim().split(/\s+/)).map(([name, ...values]) => [name, values.join(" ")]),
    ),
  );
  assert.equal(policy["default-src"], "'none'");
  assert.equal(policy["script-src"], "'self' 'wasm-unsafe-eval'");
  assert.equal(policy["worker-src"], "'self'");
  assert.equal(policy["connect-src"], "'self'");
  assert.deepEqual(await page.evaluate(() => window.policyViolations), [], "the page's own work was refused");
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  assert.equal((await shown()).status, 0);
  const refused = await page.evaluate(async () => {
    const script = document.createElement("script");
    script.textContent = "window.injected = true";
    document.head.append(script);
    const elsewhere = await fetch("http://127.0.0.2:9/").then(() => "fetched", () => "refused");
    await new Promise((r) => setTimeout(r, 50));
    return { injected: window.injected ?? false, elsewhere, violations: window.policyViolations.map((v) => v.split(" ")[0]) };
  });
  assert.deepEqual(refused, { injected: false, elsewhere: "refused", violations: ["script-src-elem", "connect-src"] });
  await page.evaluate(() => (window.policyViolations = []));
});

// Nothing leaves the machine: every request the page made is a GET of its own files.
test("the page asks only its own server for its own files, and works offline", async () => {
  await context.setOffline(true);
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  assert.equal((await shown()).status, 0);
  await context.setOffline(false);
  const own = new Set(["", "page.js", "page.css", "worker.js", "schemastruct.wasm", "service-worker.js", "LICENSES.txt"]);
  for (const request of requests) {
    const [method, url] = request.split(" ");
    assert.equal(method, "GET", request);
    if (url.startsWith("blob:") || url.startsWith("data:")) continue;
    assert.ok(url.startsWith(server.url) && own.has(url.slice(server.url.length)), request);
  }
  const served = await (await fetch(server.url + "schemastruct.wasm")).arrayBuffer();
  const embedded = readFileSync(join(repo, "go", "internal", "wasm", "schemastruct.wasm"));
  const sha = (b) => createHash("sha256").update(Buffer.from(b)).digest("hex");
  assert.equal(sha(served), sha(embedded), "the page must run the module the Go module embeds");
});

// Kept between visits: the schema's bytes (a Latin-1 file's too) and the package name come back
// after a reload; one click stops keeping and removes what was kept; another keeps again.
test("the schema and package name survive a reload, until keeping is turned off", async () => {
  const latin1 = join(scratch, "kept-latin1.schema.json");
  writeFileSync(latin1, Buffer.from('{"$schema": "x", "properties": {"caf\xe9": {"type": "string"}}}', "latin1"));
  await withContext({}, async (ctx) => {
    const p = await ctx.newPage();
    await loaded(p);
    const chooser = p.waitForEvent("filechooser");
    await p.getByRole("button", { name: "Open file…" }).click();
    await afterPageRun(p, async () => (await chooser).setFiles(latin1));
    await p.locator("#package").fill("kept_models");
    await afterPageRun(p, () => p.locator("#package").dispatchEvent("input"));
    const want = expected(runNative(latin1, "kept_models"));
    await loaded(p, server.url);
    assert.deepEqual(await shownIn(p), want, "after a reload");
    assert.equal(await p.locator("#package").inputValue(), "kept_models");
    assert.equal(await p.locator("#command").textContent(), "· the same as schemastruct -i kept-latin1.schema.json -p kept_models");

    const keepButton = p.getByRole("button", { name: "Keep on this device" });
    assert.equal(await keepButton.getAttribute("aria-pressed"), "true");
    await keepButton.click();
    assert.equal(await keepButton.getAttribute("aria-pressed"), "false");
    assert.deepEqual(await p.evaluate(() => ({ ...localStorage })), { "schemastruct-page": '{"off":true}' });
    await loaded(p, server.url);
    const order = join(repo, "web", "examples", "order.schema.json");
    assert.deepEqual(await shownIn(p), expected(runNative(order)), "nothing kept: the first example");
    assert.equal(await keepButton.getAttribute("aria-pressed"), "false");
    await p.getByRole("button", { name: "Person" }).click();
    await keepButton.click();
    await loaded(p, server.url);
    assert.deepEqual(await shownIn(p), expected(runNative(join(repo, "examples", "person.schema.json"))), "kept again");
  });
});

// "Copy link": the schema and package name in the fragment, compressed, read back by a browser
// that has nothing kept; a link that would be too long says so and copies nothing.
test("Copy link carries the schema in the fragment, and says when it would be too long", async () => {
  const schemaFile = join(scratch, "linked.schema.json");
  writeFileSync(schemaFile, schemaOfSize(40000));
  const packageName = "модели & co";
  const want = expected(runNative(schemaFile, packageName));
  let link;
  await withContext({ permissions: ["clipboard-read", "clipboard-write"] }, async (ctx) => {
    const p = await ctx.newPage();
    await loaded(p);
    await afterPageRun(p, () => pasteEvent(p, readFileSync(schemaFile, "utf8")));
    await p.locator("#package").fill(packageName);
    await afterPageRun(p, () => p.locator("#package").dispatchEvent("input"));
    await p.getByRole("button", { name: "Copy link" }).click();
    await p.waitForFunction(() => document.getElementById("link-note").textContent.startsWith("Link copied"));
    link = await p.evaluate(() => navigator.clipboard.readText());
    assert.equal(await p.evaluate(() => location.href), link, "the address bar shows the link");

    // Incompressible text: the link would be longer than the limit.
    const noise = createHash("sha512");
    let filler = "";
    for (let i = 0; filler.length < 100000; i++) filler += noise.copy().update(String(i)).digest("base64");
    await afterPageRun(p, () => pasteEvent(p, `{"$schema": "x", "description": "${filler}"}`));
    await p.evaluate(() => navigator.clipboard.writeText("before"));
    await p.getByRole("button", { name: "Copy link" }).click();
    await p.waitForFunction(() => document.getElementById("link-note").textContent !== "");
    assert.match(await p.locator("#link-note").textContent(), /^No link made: it would be 1\d\d,\d{3} characters, over the 65,536 /);
    assert.equal(await p.evaluate(() => navigator.clipboard.readText()), "before");
    assert.equal(await p.evaluate(() => location.hash), "", "an edit took the old link from the address");
  });
  const fragment = link.slice(server.url.length);
  assert.match(fragment, /^#package=%D0%BC%D0%BE%D0%B4%D0%B5%D0%BB%D0%B8%20%26%20co&(deflate-raw|gzip)=[A-Za-z0-9_-]+$/);
  assert.ok(link.length < statSync(schemaFile).size / 4, `a ${link.length}-character link is hardly compressed`);
  await withContext({}, async (ctx) => {
    const p = await ctx.newPage();
    await loaded(p, link);
    assert.deepEqual(await shownIn(p), want, "the link's schema");
    assert.equal(await p.locator("#package").inputValue(), packageName);
    // A link opened in a page already open changes only the fragment.
    await afterPageRun(p, () => p.getByRole("button", { name: "Person" }).click());
    assert.equal(await p.evaluate(() => location.hash), "", "the example took the link from the address");
    await afterPageRun(p, () => p.evaluate((f) => (location.hash = f), fragment));
    assert.deepEqual(await shownIn(p), want, "after a change of the fragment alone");
    // A damaged link says so and leaves the schema as it was.
    await p.evaluate(() => (location.hash = "#package=x&deflate-raw=AAAA"));
    await p.waitForFunction(() => document.getElementById("link-note").textContent.startsWith("The link's schema could not be read"));
    assert.deepEqual(await shownIn(p), want, "after a damaged link");
  });
});

// A service worker keeps the page's files, so after one visit the page loads with no network,
// under the same policy, and runs the tool.
test("after a first visit the page loads and runs offline", async () => {
  await withContext({}, async (ctx) => {
    const p = await ctx.newPage();
    await loaded(p);
    await p.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    const cachedFiles = await p.evaluate(async () =>
      (await (await caches.open("schemastruct-page")).keys()).map((r) => new URL(r.url).pathname).sort(),
    );
    assert.deepEqual(cachedFiles, ["/", "/LICENSES.txt", "/page.css", "/page.js", "/schemastruct.wasm", "/worker.js"]);
    await ctx.setOffline(true);
    await loaded(p, server.url);
    assert.ok(await p.evaluate(() => navigator.serviceWorker.controller !== null), "not served by the worker");
    assert.deepEqual(await shownIn(p), expected(runNative(join(repo, "web", "examples", "order.schema.json"))));
    await afterPageRun(p, () => p.getByRole("button", { name: "Person" }).click());
    assert.deepEqual(await shownIn(p), expected(runNative(join(repo, "examples", "person.schema.json"))));
    assert.deepEqual(await p.evaluate(() => window.policyViolations), []);
  });
});

// Above 2 MB a paste or a file is not put into the editor: it is run as its bytes and summed up,
// with "Edit anyway"; a 10 MB paste holds the page's thread for no task over 200 ms.
test("a schema over 2 MB is run as it is and summed up, with Edit anyway", async () => {
  const bigFile = join(scratch, "big.schema.json");
  writeFileSync(bigFile, schemaOfSize(10 << 20));
  const want = expected(runNative(bigFile));
  const text = readFileSync(bigFile, "utf8");
  const summary = () =>
    page.evaluate(() => ({
      editor: document.getElementById("schema").checkVisibility(),
      summary: document.getElementById("large").checkVisibility(),
      line: document.getElementById("large-line").textContent,
      editorText: window.schemastructPage.schemaText().length,
    }));
  await afterRun(() => pasteEvent(page, "{}"));
  await page.evaluate((t) => (window.huge = t), text);
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
    }).observe({ type: "longtask" });
  });
  await afterRun(() => page.evaluate(() => window.pasteText(window.huge)));
  await page.evaluate(() => delete window.huge);
  assert.deepEqual(await shown(), want);
  const longest = await page.evaluate(() => window.longest);
  console.log(`# 10 MB paste: longest task ${longest.toFixed(0)} ms`);
  assert.ok(longest < 200, `a ${longest} ms task`);
  assert.deepEqual(await summary(), {
    editor: false, summary: true, editorText: 0,
    line: "The pasted schema: 10.5 MB, run as it is. Above 2.0 MB a schema is not put into the editor, where each edit would hold up the page.",
  });
  const download = page.waitForEvent("download");
  await page.getByRole("button", { name: "Download .go" }).click();
  assert.deepEqual(readFileSync(await (await download).path()), runNative(bigFile).stdout);

  await openWithPicker(bigFile);
  assert.match((await summary()).line, /^big\.schema\.json: 10\.5 MB, run as it is/);
  await page.getByRole("button", { name: "Edit anyway" }).click();
  await page.locator("#schema").waitFor({ state: "visible" });
  assert.deepEqual(await summary(), { editor: true, summary: false, line: (await summary()).line, editorText: text.length });
  await page.keyboard.press("ControlOrMeta+End");
  await afterRun(() => page.keyboard.press("Space"));
  writeFileSync(bigFile, text + " ");
  assert.deepEqual(await shown(), expected(runNative(bigFile)), "edited");
  await afterRun(() => page.getByRole("button", { name: "Order" }).click());
});

// axe-core at both sizes and in both schemes, on each view a visitor meets.
test("axe finds no violation, desktop and phone, light and dark", async () => {
  const axeSource = readFileSync(join(repo, "web", "node_modules", "axe-core", "axe.min.js"), "utf8");
  const found = [];
  for (const size of Object.keys(sizes)) {
    for (const colorScheme of ["light", "dark"]) {
      await withContext({ ...sizes[size], colorScheme }, async (ctx) => {
        const p = await ctx.newPage();
        await loaded(p);
        // Evaluated through the debugging channel: the page's policy rightly refuses scripts.
        await p.evaluate(axeSource);
        const click = (name) => () => afterPageRun(p, () => p.getByRole("button", { name }).click());
        const states = [["loaded", async () => {}], ["a build notice shown", click("Person")], ["a refusal shown", click("Type array")]];
        if (size === "phone") states.push(["the schema view", () => p.getByRole("button", { name: "Schema", exact: true }).click()]);
        for (const [state, act] of states) {
          await act();
          const violations = await p.evaluate(async () =>
            (await window.axe.run(document, { resultTypes: ["violations"] })).violations.map(
              (v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
            ),
          );
          for (const v of violations) found.push(`${size}, ${colorScheme}, ${state}: ${v}`);
        }
      });
    }
  }
  assert.deepEqual(found, []);
});

// The notice under the Go view lists the lines go build would refuse; for 200 corpus schemas that
// the tool takes, the page's verdict agrees with go vet on the same text: both say it builds, or
// vet's one error is at the line the page names first (the first the parser refuses, else the
// first the type checker refuses). Run as one module of 200 packages, so vet starts once.
test("the notice says which lines go build would refuse, as go vet does", async (t) => {
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  const person = await page.evaluate(() => ({
    shown: !document.getElementById("build-notice").hidden,
    summary: document.getElementById("build-summary").textContent,
    items: [...document.querySelectorAll("#build-list li")].map((li) => li.textContent),
    line: window.schemastructPage.outputText().split("\n")[window.schemastructPage.buildProblems()[0].line - 1],
  }));
  assert.deepEqual(person, {
    shown: true,
    summary: "go build would refuse 1 line of this text",
    items: ["Line 17: undefined is no Go type: the tool writes it where it cannot name one"],
    line: '  Extra undefined `json:"extra,omitempty"`',
  });
  await afterRun(() => page.getByRole("button", { name: "Order" }).click());
  assert.equal(await page.locator("#build-notice").isVisible(), false, "Order builds");

  const go = "/usr/local/go/bin/go";
  if (!existsSync(go)) {
    t.skip(`no Go at ${go}`);
    return;
  }
  // A package clause that does not parse stops go vet for the whole module, so such a text goes
  // into a module of its own.
  const [module, apart] = [0, 1].map(() => {
    const dir = mkdtempSync(join(tmpdir(), "schemastruct-vet-"));
    writeFileSync(join(dir, "go.mod"), "module vetcheck\n\ngo 1.21\n");
    return dir;
  });
  const verdicts = new Map();
  const kinds = { builds: 0, refused: 0 };
  // Each run's Go text becomes a package of the module, with the line the page names first.
  const record = async (file, root = module) => {
    const seen = await page.evaluate(() => ({ text: window.schemastructPage.outputText(), problems: window.schemastructPage.buildProblems() }));
    const dir = join(root, `p${verdicts.size}`);
    mkdirSync(dir);
    writeFileSync(join(dir, "x.go"), seen.text);
    const first = seen.problems.find((p) => p.kind === "syntax") ?? seen.problems[0];
    verdicts.set(dir, { file, line: first?.line ?? null });
    return first;
  };
  // Beside the corpus: a key kept as a name that Go refuses, a struct that holds itself, a
  // package name that is a keyword. (The tool merges names that come out alike, so a second
  // field or type of one name, which the page would also list, does not arise.)
  const own = [
    { name: "a key that is no Go name", schema: { properties: { "a-b": { type: "string" } } }, line: 4 },
    { name: "a struct that holds itself", schema: { definitions: { node: { type: "object", properties: { next: { $ref: "#/definitions/node" } } } }, properties: { n: { $ref: "#/definitions/node" } } }, line: 3 },
    { name: "a keyword as the package", schema: { properties: { a: { type: "string" } } }, packageName: "type", line: 1 },
  ];
  for (const c of own) {
    await setPackage(c.packageName ?? "main");
    await afterRun(() => pasteEvent(page, JSON.stringify({ $schema: "x", ...c.schema }, null, 2)));
    assert.equal((await record(c.name, c.packageName ? apart : module))?.line, c.line, c.name);
  }
  await setPackage("main");
  const corpusFiles = schemaFiles(join(sharedDir, "corpus"));
  if (corpusFiles.length === 0) console.log(`# no shared corpus below ${sharedDir}: only the page's own cases go to go vet`);
  for (const file of sample(corpusFiles, 400)) {
    if (verdicts.size === own.length + 200) break;
    const bytes = readBytes(file);
    if (!pastable(bytes) || runNative(file).status !== 0) continue;
    await afterRun(() => pasteEvent(page, utf8.decode(bytes)));
    kinds[(await record(file)) ? "refused" : "builds"]++;
  }
  // vet's first error in each package, by the package's folder.
  const vetLines = new Map();
  let vetOutput = "";
  for (const root of [module, apart]) {
    const vet = spawnSync(go, ["vet", "./..."], {
      cwd: root,
      encoding: "utf8",
      env: { ...process.env, GOTOOLCHAIN: "local", GOFLAGS: "-mod=mod", GOPROXY: "off", GOWORK: "off" },
    });
    vetOutput += vet.stderr;
    for (const found of vet.stderr.matchAll(/^(?:vet: )?\.?\/?(p\d+)\/x\.go:(\d+):\d+: /gm)) {
      const dir = join(root, found[1]);
      if (!vetLines.has(dir)) vetLines.set(dir, Number(found[2]));
    }
  }
  const differ = [...verdicts].filter(([dir, v]) => (vetLines.get(dir) ?? null) !== v.line).map(([dir, v]) => `${v.file}: page ${v.line}, vet ${vetLines.get(dir)}`);
  console.log(`# go vet: ${verdicts.size - differ.length} of ${verdicts.size} verdicts agree (corpus: ${kinds.builds} build, ${kinds.refused} do not)`);
  assert.deepEqual(differ, [], vetOutput.slice(0, 2000));
  if (corpusFiles.length > 0) {
    assert.equal(verdicts.size, own.length + 200);
    assert.ok(kinds.builds > 20 && kinds.refused > 20, JSON.stringify(kinds));
  }
  for (const root of [module, apart]) rmSync(root, { recursive: true, force: true });
  await afterRun(() => page.getByRole("button", { name: "Order" }).click());
});

console.log(`# page ${pageDir}, native tool ${native}`);
