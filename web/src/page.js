// The page: takes a schema from the editor, a file or a drop, runs the tool on it in a worker as
// the input changes, and shows what the tool printed.
import { examples } from "./examples.js";
import { ToolRunner } from "./tool_runner.js";
import { errorMark } from "./error_position.js";
import { markAt, markedAt, outputView, replaceText, schemaView, showMark } from "./views.js";

// Typing waits this long after the last keystroke; a paste, a file or an example runs at once.
const typingDelayMs = 150;

const $ = (id) => document.getElementById(id);
const packageBox = $("package");
const status = $("status");
const failure = $("failure");
const failureLine = $("failure-line");
const showError = $("show-error");
const dropZone = $("drop-zone");
const fileInput = $("file");
const copyButton = $("copy");
const downloadButton = $("download");
const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

let runner = null;
let timer = 0;
let runs = 0;
// The bytes of an opened or dropped file, run as they are until the text is edited: the editor
// turns CR LF into LF and cannot hold bytes that are not UTF-8.
let fileBytes = null;
let fileName = "";
let lastStdout = new Uint8Array(0);

const schema = schemaView($("schema"), (isPaste) => {
  fileBytes = null;
  schedule(isPaste ? 0 : typingDelayMs);
});
const output = outputView($("output"));

// The bytes a run is given; the page keeps them, and the worker gets a copy.
function schemaBytes() {
  return fileBytes ?? encoder.encode(schema.state.doc.toString());
}

function schedule(delayMs) {
  clearTimeout(timer);
  timer = setTimeout(regenerate, delayMs);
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
  document.body.dataset.state = "running";
  const result = await runner.run(bytes.slice(), packageName);
  if (result.superseded) return;
  show(result, bytes, packageName);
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

function show(result, bytes, packageName) {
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
  const at = errorMark(message, bytes);
  showError.hidden = at === null;
  markAt(schema, at);
}

function setSchema(text, bytes, name) {
  replaceText(schema, text);
  fileBytes = bytes;
  fileName = name;
  schedule(0);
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

function wire() {
  for (const example of examples) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = example.label;
    button.title = `Load the example ${example.file}`;
    button.addEventListener("click", () => setSchema(example.text, null, example.file));
    $("examples").append(button);
  }
  packageBox.addEventListener("input", () => schedule(typingDelayMs));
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
  showError.addEventListener("click", () => showMark(schema));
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

// For scripts and tests that drive the page: the texts as the views hold them.
window.schemastructPage = {
  schemaText: () => schema.state.doc.toString(),
  outputText: () => output.state.doc.toString(),
  errorMark: () => markedAt(schema),
};

async function main() {
  wire();
  replaceText(schema, examples[0].text);
  fileName = examples[0].file;
  try {
    runner = new ToolRunner(await compileTool(), new URL("worker.js", document.baseURI));
  } catch (err) {
    status.textContent = `Could not load the tool: ${err.message}`;
    return;
  }
  regenerate();
}

main();
