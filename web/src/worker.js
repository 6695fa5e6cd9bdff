// The tool runs here, off the page's thread, so that a large schema never holds up the page.
// The page sends the compiled module first, then one request per run.
import { run } from "./run_tool.js";

let module = null;

self.onmessage = async (event) => {
  const message = event.data;
  if (message.module) {
    module = message.module;
    return;
  }
  const started = performance.now();
  const result = await run(
    module,
    new Uint8Array(message.schema),
    message.packageName,
  );
  const toolMs = performance.now() - started;
  self.postMessage({ id: message.id, toolMs, ...result }, [
    result.stdout.buffer,
    result.stderr.buffer,
  ]);
};
