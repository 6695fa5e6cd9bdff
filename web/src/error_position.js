// Where a syntax error the tool reports lies in the text box. The tool counts lines from 1 at
// each line feed and columns from 1 in bytes of the input; the text box holds the decoded input
// with its line ends as line feeds, and counts in UTF-16 code units. The module gives the place
// only in its message's words, so test/error_position.test.mjs runs the tool and fails when this
// pattern no longer reads them.

const syntaxError = /syntax error at line (\d+), column (\d+)/;

// errorMark(message, bytes) is the mark for the syntax error that the tool's standard error
// reports in the input bytes: { line, column, from }, from being the index in the text box's
// value; null when the message reports none.
export function errorMark(message, bytes) {
  const at = syntaxErrorAt(message);
  return at && { ...at, from: textIndex(bytes, byteOffset(bytes, at.line, at.column)) };
}

// syntaxErrorAt(message) returns { line, column } for a syntax-error line, or null.
export function syntaxErrorAt(message) {
  const found = syntaxError.exec(message);
  return found ? { line: Number(found[1]), column: Number(found[2]) } : null;
}

// byteOffset(bytes, line, column) is the offset in bytes of that line and column, at most the
// input's length.
export function byteOffset(bytes, line, column) {
  let at = 0;
  for (let l = 1; l < line; l++) {
    const feed = bytes.indexOf(0x0a, at);
    if (feed < 0) return bytes.length;
    at = feed + 1;
  }
  return Math.min(at + column - 1, bytes.length);
}

const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

// textIndex(bytes, offset) is the index in the text box's value of the byte at that offset.
export function textIndex(bytes, offset) {
  return decoder
    .decode(bytes.subarray(0, offset))
    .replace(/\r\n?/g, "\n").length;
}
