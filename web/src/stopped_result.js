// stoppedResult(reason) is the result of a run that ended without an exit status: a trap in the
// module (it never traps on any input we know of) or a worker that died. The page shows it as it
// shows a failure, instead of waiting.
const encoder = new TextEncoder();

export function stoppedResult(reason) {
  return {
    status: -1,
    stdout: new Uint8Array(0),
    stderr: encoder.encode(`the tool stopped: ${reason}\n`),
    failure: null,
  };
}
