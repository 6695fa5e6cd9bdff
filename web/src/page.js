// The page: takes a schema from the editor, a file or a drop, runs the tool on it in a worker as
// the input changes, and shows what the tool printed.
import { examples } from "./examples.js";
import { ToolRunner } from "./tool_runner.js";
import { failureMark } from "./failure_mark.js";
import { refusalReasons } from "./refusals.js";
import { markAt, markedAt, outputView, replaceText, schemaView, showMark } from "./views.js";

// Typing waits this long after the last keystroke; a paste, a file or an example runs at once.
const typingDelayMs = 150;
// A run that takes longer than this says so; a shorter one would only make the page flicker.
const runningAfterMs = 150;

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
  edits++;
  schedule(isPaste ? 0 : typingDelayMs, isPaste);
});
const output = outputView($("output"));

// The bytes a run is given; the page keeps them, and the worker gets a copy.
function schemaBytes() {
  return fileBytes ?? encoder.encode(schema.state.doc.toString());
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
  const bytes = schemaBytes();
  const packageName = packageBox.value;
  const edition = edits;
  const scroll = scrollToMark;
  document.body.dataset.state = "running";
  startRunning();
  const result = await runner.run(bytes.slice(), packageName);
  if (result.superseded) return;
  stopRunning();
  show(result, bytes, packageName, edition === edits, scroll);
  // Measured to the frame that shows the result.
  requestAnimationFrame(() =>
    setTimeout(() => {
      performance.measure("schemastruct-run", {
        start: requested,
        end: performance.now(),
        detail: { bytes: bytes.length, status: result.status, toolMs: result.toolMs },
      });
      document.body.dataset.status = String(result.status);
      document.body.dataset.runs = String(++runs);
      document.body.dataset.state = "done";
      if (runs === 1) performance.mark("schemastruct-ready");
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
  // An edit since the run has removed the old mark, and a new run is on its way.
  const at = current ? failureMark(result.failure, bytes) : null;
  showError.hidden = at === null;
  if (current) markAt(schema, at, scroll);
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

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  setSchema(decoder.decode(bytes), bytes, file.name);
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
  cursor: () => schema.state.selection.main.head,
};

async function main() {
  wire();
  replaceText(schema, examples[0].text);
  fileName = examples[0].file;
  try {
    runner = new ToolRunner(await compileTool(), new URL("worker.js", document.baseURI));
  } catch (err) {
    showLoadProblem(err);
    return;
  }
  regenerate();
}

main();
