// The built page in headless Chromium against the native tool: what it shows for pasted, opened
// and dropped schemas, the syntax-error mark, copy and download, keyboard use, colour schemes.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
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

  await page.getByRole("button", { name: "Copy" }).click();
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
      .filter((el) => el.type !== "file" && !el.closest("[hidden]") && (el.tabIndex >= 0 || el.isContentEditable))
      .map((el) => ({ tag: el.tagName, name: window.nameOf(el) })),
  );
  for (const control of controls) assert.ok(control.name, `a ${control.tag} has no name`);
  const names = controls.map((c) => c.name);
  for (const name of ["JSON Schema", "Go source", "Package", "Open file…", "Copy", "Download .go", "Order"]) {
    assert.ok(names.includes(name), `no control named ${name}`);
  }

  // Tab from the top reaches every control; Enter and typing work on them.
  await page.evaluate(() => document.activeElement?.blur());
  const reached = new Set();
  for (let i = 0; i < controls.length + 2; i++) {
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
      const controls = [...document.querySelectorAll("button:not(:disabled), input[type=text], .view")]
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

// Nothing leaves the machine: every request the page made is a GET of its own files.
test("the page asks only its own server for its own files, and works offline", async () => {
  await context.setOffline(true);
  await afterRun(() => page.getByRole("button", { name: "Person" }).click());
  assert.equal((await shown()).status, 0);
  await context.setOffline(false);
  const own = new Set(["", "page.js", "page.css", "worker.js", "schemastruct.wasm"]);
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

console.log(`# page ${pageDir}, native tool ${native}`);
