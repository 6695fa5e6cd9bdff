// One worker that runs the tool. A run asked for while another is going on ends that one: its
// worker is stopped and a new one takes the module, so the newest input always wins.
import { stoppedResult } from "./stopped_result.js";

export class ToolRunner {
  constructor(module, workerUrl) {
    this.module = module;
    this.workerUrl = workerUrl;
    this.nextId = 1;
    this.pending = null;
    this.start();
  }

  start() {
    this.worker = new Worker(this.workerUrl);
    this.worker.onmessage = (event) => this.finish(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(event.message || "the worker stopped");
    };
    this.worker.postMessage({ module: this.module });
  }

  // run(schema, packageName) resolves with { status, stdout, stderr, toolMs }, or with
  // { superseded: true } when a later run has taken its place. The schema's buffer is moved to
  // the worker; a Blob (a large schema) is read by the worker, which is replaced after the run,
  // so that the memory the module took for it is given back at once, not at a later collection.
  run(schema, packageName) {
    if (this.pending) {
      this.worker.terminate();
      this.pending.resolve({ superseded: true });
      this.pending = null;
      this.start();
    }
    const id = this.nextId++;
    const large = schema instanceof Blob;
    return new Promise((resolve) => {
      this.pending = { id, resolve, large };
      if (large) this.worker.postMessage({ id, schema, packageName });
      else this.worker.postMessage({ id, schema: schema.buffer, packageName }, [schema.buffer]);
    });
  }

  finish(result) {
    if (!this.pending || result.id !== this.pending.id) return;
    const { resolve, large } = this.pending;
    this.pending = null;
    if (large) {
      this.worker.terminate();
      this.start();
    }
    resolve(result);
  }

  fail(message) {
    if (!this.pending) return;
    const { resolve } = this.pending;
    this.pending = null;
    this.worker.terminate();
    this.start();
    resolve({ ...stoppedResult(message), toolMs: 0 });
  }
}
