// What the schema view marks for a refusal, from the module's failure record: the record's offset
// is the input byte the message is about, and the mark covers what starts there. The text box
// holds the decoded input with its line ends as line feeds and counts in UTF-16 code units, so
// byte offsets are turned into its indices here.

const quote = 0x22;
const backslash = 0x5c;
const openers = new Set([0x7b, 0x5b]); // { [
const closers = new Set([0x7d, 0x5d]); // } ]
const delimiters = new Set([0x20, 0x09, 0x0a, 0x0d, 0x2c, 0x7d, 0x5d]); // space tab LF CR , } ]

// failureMark(failure, bytes) is { kind, line, column, from, to } for the record failure of a run
// on bytes, from and to being indices in the text box's value: a syntax error marks the point of
// its byte (from === to), a type error or null entry the whole value, a refused name the key's
// text. null when the record points at no byte, as for a missing "$schema" or a key decoded from
// escapes.
export function failureMark(failure, bytes) {
  if (!failure || failure.offset < 0) return null;
  const start = Math.min(failure.offset, bytes.length);
  let end = start;
  if (failure.kind === "refused-name") end = stringEnd(bytes, start);
  else if (failure.kind !== "syntax") end = valueEnd(bytes, start);
  const from = textIndex(bytes, start);
  return {
    kind: failure.kind,
    line: failure.line,
    column: failure.column,
    from,
    to: from + textLength(bytes.subarray(start, end)),
  };
}

// The offset of the quote that closes the string whose text starts at at.
function stringEnd(bytes, at) {
  for (let i = at; i < bytes.length; i++) {
    if (bytes[i] === backslash) i++;
    else if (bytes[i] === quote) return i;
  }
  return bytes.length;
}

// The offset just past the JSON value that starts at at. The tool has read the text up to there,
// so it is well-formed; the bounds only keep a wrong record from running off the end.
function valueEnd(bytes, at) {
  if (bytes[at] === quote) return Math.min(stringEnd(bytes, at + 1) + 1, bytes.length);
  if (openers.has(bytes[at])) {
    let depth = 0;
    for (let i = at; i < bytes.length; i++) {
      if (bytes[i] === quote) i = stringEnd(bytes, i + 1);
      else if (openers.has(bytes[i])) depth++;
      else if (closers.has(bytes[i]) && --depth === 0) return i + 1;
    }
    return bytes.length;
  }
  let i = at;
  while (i < bytes.length && !delimiters.has(bytes[i])) i++;
  return i;
}

const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

function textLength(bytes) {
  return decoder.decode(bytes).replace(/\r\n?/g, "\n").length;
}

// textIndex(bytes, offset) is the index in the text box's value of the byte at that offset.
function textIndex(bytes, offset) {
  return textLength(bytes.subarray(0, offset));
}
