// The page: takes a schema from the editor, a file or a drop, runs the tool on it in a worker as
// the input changes, and shows what the tool printed.
import { examples } from "./examples.js";
import { ToolRunner } from "./tool_runner.js";
import { failureMark } from "./failure_mark.js";
import { refusalReasons } from "./refusals.js";
import { markAt, markedAt, outputView, replaceText, schemaView, showMark } from "./views.js";
import { keep, kept, keeping, setKeeping } from "./kept.js";
import { linkLimit, readLink, shareLink } from "./share_link.js";

// Typing waits this long after the last keystroke; a paste, a file or an example runs at once.
const typingDelayMs = 150;
// A run that takes longer than this says so; a shorter one would only make the page flicker.
const runningAfterMs = 150;
// A paste (in characters) or a file (in bytes) larger than this is run as it is and summed up,
// not put into the editor: past it each edit holds the page's thread over 50 ms (the text is
// joined and encoded for each run), and the editor draws it without highlighting anyway.
const largeAbove = 2e6;

const $ = (id) => document.getElementById(id);
const packageBox = $("package");
const status = $("status");
const failure = $("failure");
const failureLine = $("failure-line");
const failureWhy = $("failure-why");
const failureReason = $("failure-reason");
const showError = $("show-error");
const dropZone = $("drop-zone");
const fileInput = $("file");
const copyButton = $("copy");
const downloadButton = $("download");
const encoder = new TextEncoder();
// Safari has no requestIdleCallback.
const whenIdle = (f) => (window.requestIdleCallback ? requestIdleCallback(f, { timeout: 1000 }) : setTimeout(f, 50));
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
const strict = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
const encodingNote = $("encoding-note");

let runner = null;
let timer = 0;
let runs = 0;
// The bytes of an opened or dropped file, run as they are until the text is edited: the editor
// turns CR LF into LF and cannot hold bytes that are not UTF-8. An edit also drops the file's
// name, since the text is no longer the file's: the command hint and the download then say
// schema.json and models.go.
let fileBytes = null;
let fileName = "";
// Whether the opened file's bytes are not UTF-8, so that an edit changes more than was typed.
let fileNotUtf8 = false;
let lastStdout = new Uint8Array(0);
// Counts the changes of the schema, so that a result is not marked in a text it was not run on.
let edits = 0;
// Whether the next run brings its mark into sight: after a load or a paste, not while typing,
// when the view must stay where the visitor is.
let scrollToMark = false;
let runningTimer = 0;
// A large schema, summed up in place of the editor, as a Blob (an opened file's own, or the
// paste's): the browser keeps its bytes, the page holds no copy, and each run's worker reads it.
let largeBlob = null;
const linkNote = $("link-note");
const keepButton = $("keep");

const schema = schemaView($("schema"), (isPaste) => {
  // The screen looks the same after the edit, but the download is of other bytes: say so once.
  if (fileBytes && fileNotUtf8) {
    encodingNote.textContent =
      `Edited: ${fileName} was not UTF-8, and from now on its text is run as UTF-8, with U+FFFD ` +
      "for each byte that was not.";
    encodingNote.hidden = false;
  }
  fileBytes = null;
  fileName = "";
  leaveLarge();
  edits++;
  dropLinkFromAddress();
  schedule(isPaste ? 0 : typingDelayMs, isPaste);
}, (pieces) => setLarge(new Blob(pieces), ""), largeAbove);
const output = outputView($("output"));

// The bytes a run is given; the page keeps them, and the worker gets a copy.
function schemaBytes() {
  return fileBytes ?? encoder.encode(schema.state.doc.toString());
}

// What a run is given: a large schema's Blob, else the bytes.
function schemaInput() {
  return largeBlob ?? schemaBytes();
}

function schedule(delayMs, scroll = false) {
  clearTimeout(timer);
  scrollToMark = scroll;
  timer = setTimeout(regenerate, delayMs);
}

// The running state shows once a run, or a run of runs that replace each other, has gone on for
// runningAfterMs; the status line is a polite live region, so a screen reader says it too.
function startRunning() {
  if (runningTimer !== 0 || document.body.classList.contains("running")) return;
  runningTimer = setTimeout(() => {
    runningTimer = 0;
    document.body.classList.add("running");
    $("output").setAttribute("aria-busy", "true");
    status.textContent = "Running the tool…";
  }, runningAfterMs);
}

function stopRunning() {
  clearTimeout(runningTimer);
  runningTimer = 0;
  document.body.classList.remove("running");
  $("output").removeAttribute("aria-busy");
}

function shellWord(word) {
  return /^[A-Za-z0-9_./=-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

function commandLine(packageName) {
  const words = ["schemastruct", "-i", shellWord(fileName || "schema.json")];
  if (packageName !== "") words.push("-p", shellWord(packageName));
  return words.join(" ");
}

async function regenerate() {
  if (!runner) return;
  const requested = performance.now();
  const input = schemaInput();
  const packageName = packageBox.value;
  const edition = edits;
  const scroll = scrollToMark;
  document.body.dataset.state = "running";
  startRunning();
  const result = await runner.run(input instanceof Blob ? input : input.slice(), packageName);
  if (result.superseded) return;
  stopRunning();
  // A large schema is not in the editor, so there is nothing to mark.
  show(result, input instanceof Blob ? null : input, packageName, edition === edits, scroll);
  // Kept once the page is idle, so that the write never delays the Go text; a newer run's wins.
  const keptEdition = edits;
  whenIdle(() => keptEdition === edits && keepSchema(packageName));
  // Measured to the frame that shows the result.
  requestAnimationFrame(() =>
    setTimeout(() => {
      performance.measure("schemastruct-run", {
        start: requested,
        end: performance.now(),
        detail: { bytes: input.length ?? input.size, status: result.status, toolMs: result.toolMs },
      });
      document.body.dataset.status = String(result.status);
      document.body.dataset.runs = String(++runs);
      document.body.dataset.state = "done";
      if (runs === 1) {
        performance.mark("schemastruct-ready");
        setTimeout(offlineLater, 500);
      }
    }),
  );
}

// show(...) shows a run's result; current tells whether the schema is still the one it was run on.
function show(result, bytes, packageName, current, scroll) {
  lastStdout = result.stdout;
  replaceText(output, decoder.decode(result.stdout));
  const message = decoder.decode(result.stderr).replace(/\n$/, "");
  failure.hidden = message === "";
  failureLine.textContent = message;
  const hasOutput = result.stdout.length > 0;
  copyButton.disabled = !hasOutput;
  downloadButton.disabled = !hasOutput;
  $("command").textContent = "· the same as " + commandLine(packageName);
  status.textContent =
    result.status === 0
      ? `${output.state.doc.lines - 1} lines of Go`
      : `The tool stopped with exit status ${result.status}`;
  const reason = refusalReasons[result.failure?.kind];
  failure.dataset.kind = result.failure?.kind ?? "";
  failureReason.textContent = reason ?? "";
  failureWhy.hidden = !reason;
  showBuildProblems(result.build);
  // An edit since the run has removed the old mark, and a new run is on its way.
  const at = current && bytes ? failureMark(result.failure, bytes) : null;
  showError.hidden = at === null;
  if (current) markAt(schema, at, scroll);
}

// The notice under the Go view: how many lines go build would refuse, and each with its reason.
let buildProblems = [];
function showBuildProblems(build) {
  buildProblems = build?.problems ?? [];
  const notice = $("build-notice");
  notice.hidden = buildProblems.length === 0;
  if (notice.hidden) return;
  const count = build.count;
  $("build-summary").textContent =
    `go build would refuse ${count === 1 ? "1 line" : `${count.toLocaleString("en")} lines`} of this text`;
  const items = buildProblems.slice(0, 200).map(({ line, reason }) => {
    const item = document.createElement("li");
    item.textContent = `Line ${line}: ${reason}`;
    return item;
  });
  if (count > items.length) {
    const more = document.createElement("li");
    more.textContent = `and ${(count - items.length).toLocaleString("en")} more`;
    items.push(more);
  }
  $("build-list").replaceChildren(...items);
  notice.open = count <= 3;
}

function isUtf8(bytes) {
  try {
    strict.decode(bytes);
    return true;
  } catch {
    return false;
  }
}

function setSchema(text, bytes, name) {
  leaveLarge();
  dropLinkFromAddress();
  replaceText(schema, text);
  fileBytes = bytes;
  fileName = name;
  fileNotUtf8 = bytes !== null && !isUtf8(bytes);
  encodingNote.hidden = true;
  // On a phone, what was just loaded is seen as Go.
  showView("go");
  edits++;
  schedule(0, true);
}

// A large file is not read here at all: the worker reads it for each run.
async function openFile(file) {
  if (file.size > largeAbove) setLarge(file, file.name);
  else loadBytes(new Uint8Array(await file.arrayBuffer()), file.name);
}

// loadBytes(bytes, name) takes a schema as a file's bytes: into the editor, or summed up when large.
function loadBytes(bytes, name) {
  if (bytes.length > largeAbove) setLarge(new Blob([bytes]), name);
  else setSchema(decoder.decode(bytes), bytes, name);
}

function megabytes(n) {
  return `${(n / 1e6).toFixed(1)} MB`;
}

// A large schema is summed up with its first lines; the editor lets go of what it held.
function setLarge(blob, name) {
  replaceText(schema, "");
  largeBlob = blob;
  fileBytes = null;
  fileName = name;
  fileNotUtf8 = false;
  encodingNote.hidden = true;
  $("large-line").textContent =
    `${name || "The pasted schema"}: ${megabytes(blob.size)}, run as it is. Above ` +
    `${megabytes(largeAbove)} a schema is not put into the editor, where each edit would hold up the page.`;
  $("large-start").textContent = "";
  blob.slice(0, 4096).text().then((start) => {
    if (largeBlob === blob) $("large-start").textContent = start.split("\n").slice(0, 40).join("\n") + "\n…";
  });
  $("large").hidden = false;
  dropZone.classList.add("is-large");
  dropLinkFromAddress();
  showView("go");
  edits++;
  schedule(0, false);
}

function leaveLarge() {
  if (!largeBlob) return;
  largeBlob = null;
  $("large").hidden = true;
  $("large-start").textContent = "";
  dropZone.classList.remove("is-large");
}

// "Edit anyway": the text goes into the editor, still run as the file's bytes until edited.
async function editAnyway() {
  const blob = largeBlob;
  const name = fileName;
  const bytes = new Uint8Array(await blob.arrayBuffer());
  if (largeBlob !== blob) return;
  leaveLarge();
  replaceText(schema, decoder.decode(bytes));
  fileNotUtf8 = !isUtf8(bytes);
  fileBytes = bytes;
  fileName = name;
  showView("schema");
  schema.focus();
}

// What was kept follows each run's input; the button says whether keeping is on.
function keepSchema(packageName) {
  if (!keeping()) return;
  const tooLarge = largeBlob || (fileBytes ?? schema.state.doc).length > largeAbove;
  const done = keep(tooLarge ? null : fileBytes ?? schema.state.doc.toString(), fileName, packageName);
  keepButton.title = done
    ? "Kept in this browser for your next visit; a click removes it and keeps nothing more"
    : `Not kept: over ${megabytes(largeAbove)}, or this browser refused it`;
}

function setKeepButton(on) {
  keepButton.setAttribute("aria-pressed", String(on));
  keepButton.title = on
    ? "Keep the schema and package name in this browser for your next visit; a click removes them"
    : "Nothing is kept in this browser; a click keeps the schema and package name again";
}

// A link made by "Copy link" stays in the address bar until the schema changes, so that a reload
// never brings back an older schema than the one kept.
function dropLinkFromAddress() {
  if (location.hash) history.replaceState(null, "", location.pathname + location.search);
}

async function copyLink() {
  linkNote.textContent = "";
  const link = await shareLink(location.href, schemaInput(), packageBox.value);
  if (link.tooLong) {
    linkNote.textContent =
      `No link made: it would be ${link.tooLong.toLocaleString("en")} characters, over the ` +
      `${linkLimit.toLocaleString("en")} that mail and chat carry safely. Share the file instead.`;
    return;
  }
  history.replaceState(null, "", link.url);
  try {
    await navigator.clipboard.writeText(link.url);
    linkNote.textContent = `Link copied (${link.url.length.toLocaleString("en")} characters); the schema is in it, not on a server.`;
  } catch (err) {
    linkNote.textContent = `The link is in the address bar; it could not be copied: ${err.message}`;
  }
}

// A link's schema, when the address has one; true when it was taken.
async function takeLink() {
  let link;
  try {
    link = await readLink(location.hash);
  } catch (err) {
    linkNote.textContent = `The link's schema could not be read: ${err.message}`;
    return false;
  }
  if (!link) return false;
  packageBox.value = link.packageName;
  // The address keeps the link until an edit, so the page is still the link's.
  const hash = location.hash;
  loadBytes(link.bytes, "");
  history.replaceState(null, "", hash);
  return true;
}

function goFileName() {
  const base = fileName.replace(/(\.schema)?\.json$/i, "");
  return (base && base !== fileName ? base : "models") + ".go";
}

function saveOutput() {
  const url = URL.createObjectURL(new Blob([lastStdout], { type: "text/x-go" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = goFileName();
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function copyOutput() {
  try {
    await navigator.clipboard.writeText(decoder.decode(lastStdout));
    status.textContent = "Copied the Go text";
  } catch (err) {
    status.textContent = `Could not copy: ${err.message}`;
  }
}

// The phone layout's switch (page.css hides the view not chosen; wider screens show both).
function showView(which) {
  document.body.dataset.view = which;
  $("show-schema").setAttribute("aria-pressed", String(which === "schema"));
  $("show-go").setAttribute("aria-pressed", String(which === "go"));
}

function wire() {
  for (const example of examples) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = example.label;
    button.title = `Load the example ${example.file}`;
    button.addEventListener("click", () => setSchema(example.text, null, example.file));
    $("examples").append(button);
  }
  // The package field is a text area so that a long name wraps; like a one-line field, it takes
  // no line break, typed or pasted. Where field-sizing is missing, its height follows the name.
  const fitHeight = CSS.supports("field-sizing", "content")
    ? () => {}
    : () => {
        packageBox.style.height = "auto";
        packageBox.style.height = `${packageBox.scrollHeight + 2}px`;
      };
  packageBox.addEventListener("keydown", (event) => {
    if (event.key === "Enter") event.preventDefault();
  });
  packageBox.addEventListener("input", () => {
    if (/[\r\n]/.test(packageBox.value)) packageBox.value = packageBox.value.replace(/[\r\n]/g, "");
    fitHeight();
    dropLinkFromAddress();
    schedule(typingDelayMs);
  });
  $("show-schema").addEventListener("click", () => showView("schema"));
  $("show-go").addEventListener("click", () => showView("go"));
  $("open").addEventListener("click", () => fileInput.click());
  fileInput.addEventListener("change", () => {
    if (fileInput.files.length > 0) openFile(fileInput.files[0]);
    fileInput.value = "";
  });
  // A dropped file is taken here, before the editor, which would insert it as text.
  let depth = 0;
  const hasFiles = (event) => event.dataTransfer?.types.includes("Files");
  dropZone.addEventListener("dragenter", (event) => {
    if (!hasFiles(event)) return;
    depth++;
    dropZone.classList.add("dragging");
  }, true);
  dropZone.addEventListener("dragleave", () => {
    if (depth > 0 && --depth === 0) dropZone.classList.remove("dragging");
  }, true);
  dropZone.addEventListener("dragover", (event) => {
    if (hasFiles(event)) event.preventDefault();
  }, true);
  dropZone.addEventListener("drop", (event) => {
    depth = 0;
    dropZone.classList.remove("dragging");
    const file = event.dataTransfer?.files[0];
    if (!file) return;
    event.preventDefault();
    event.stopPropagation();
    openFile(file);
  }, true);
  showError.addEventListener("click", () => {
    showView("schema");
    showMark(schema);
  });
  copyButton.addEventListener("click", copyOutput);
  $("copy-link").addEventListener("click", copyLink);
  $("edit-anyway").addEventListener("click", editAnyway);
  keepButton.addEventListener("click", () => {
    const on = keepButton.getAttribute("aria-pressed") !== "true";
    setKeeping(on);
    setKeepButton(on);
    if (on) keepSchema(packageBox.value);
  });
  // A link pasted into the address bar of the open page changes only the fragment.
  window.addEventListener("hashchange", async () => {
    if (await takeLink()) schedule(0, true);
  });
  downloadButton.addEventListener("click", saveOutput);
}

// Compiled once, here, and handed to each worker: a worker started anew needs no second compile.
async function compileTool() {
  const url = new URL("schemastruct.wasm", document.baseURI);
  try {
    return await WebAssembly.compileStreaming(fetch(url));
  } catch {
    // A server that does not send application/wasm: compile from the bytes.
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

// A page opened from disk cannot fetch its module nor start its worker, so say why and how to
// serve it, where the failure is shown, rather than only the browser's words.
function showLoadProblem(err) {
  status.textContent = "The tool is not loaded";
  const problem = $("load-problem");
  problem.hidden = false;
  if (location.protocol === "file:") {
    $("load-problem-line").textContent =
      "This page was opened as a file, and a browser does not let such a page load the tool's " +
      "WebAssembly module or start its worker.";
    $("serve-hint").hidden = false;
  } else {
    $("load-problem-line").textContent = `Could not load the tool: ${err.message}`;
  }
}

// For scripts and tests that drive the page: the texts as the views hold them.
window.schemastructPage = {
  schemaText: () => schema.state.doc.toString(),
  outputText: () => output.state.doc.toString(),
  errorMark: () => markedAt(schema),
  buildProblems: () => buildProblems,
  cursor: () => schema.state.selection.main.head,
};

// The service worker that lets the page load offline, registered once the first run is shown,
// so that it never slows the first load.
function offlineLater() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}

async function main() {
  wire();
  setKeepButton(keeping());
  // A link's schema, else the one kept from the last visit, else the first example.
  const previous = kept();
  if (!(await takeLink())) {
    if (previous) {
      packageBox.value = previous.packageName;
      loadBytes(previous.bytes, previous.name);
    } else {
      replaceText(schema, examples[0].text);
      fileName = examples[0].file;
    }
  }
  try {
    runner = new ToolRunner(await compileTool(), new URL("worker.js", document.baseURI));
  } catch (err) {
    showLoadProblem(err);
    return;
  }
  clearTimeout(timer);
  regenerate();
}

main();
