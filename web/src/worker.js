// The tool runs here, off the page's thread, so that a large schema never holds up the page.
// The page sends the compiled module first, then one request per run.
import { run } from "./run_tool.js";
import { goProblems } from "./go_check.js";

// The lines go build would refuse, checked here, off the page's thread; at most this many are sent.
const problemsShown = 1000;
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

let module = null;

self.onmessage = async (event) => {
  const message = event.data;
  if (message.module) {
    module = message.module;
    return;
  }
  const started = performance.now();
  // A large schema comes as a Blob, read here, so that the page needs no copy of it.
  const schema =
    message.schema instanceof Blob ? new Uint8Array(await message.schema.arrayBuffer()) : new Uint8Array(message.schema);
  const result = await run(module, schema, message.packageName);
  const toolMs = performance.now() - started;
  const problems = result.status === 0 ? goProblems(decoder.decode(result.stdout)) : [];
  result.build = { count: problems.length, problems: problems.slice(0, problemsShown) };
  self.postMessage({ id: message.id, toolMs, ...result }, [
    result.stdout.buffer,
    result.stderr.buffer,
  ]);
};
