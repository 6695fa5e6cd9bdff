// The lines of the tool's Go text that `go build` would refuse, and why. The tool keeps names as
// the schema wrote them and writes `undefined` for a type it cannot name (README: what it does not
// do), so its text need not build; the page says where. The tool's layout is gofmt's and regular:
// a package line, then `type NAME struct {`, one `NAME TYPE TAG` line per field, and `}`.
//   goProblems(text) → [{ line, reason, kind }], line counted from 1, in the text's order; kind is
//   "syntax" for what the parser refuses and "type" for what the type checker refuses, which Go
//   reports only for a text that parses.

const keywords = new Set(
  ("break case chan const continue default defer else fallthrough for func go goto if import " +
    "interface map package range return select struct switch type var").split(" "),
);
const predeclared = new Set(
  ("any bool byte comparable complex64 complex128 error float32 float64 int int8 int16 int32 " +
    "int64 rune string uint uint8 uint16 uint32 uint64 uintptr").split(" "),
);
const identifier = /^[\p{L}_][\p{L}\p{Nd}_]*$/u;

function nameProblem(name) {
  if (keywords.has(name)) return `${name} is a Go keyword, not a name`;
  if (!identifier.test(name)) return `${name} is not a Go name: only letters, digits and _, not first a digit`;
  return null;
}

// The names a field's type refers to, and whether it holds them by value (a struct that holds
// itself by value, directly or through others, has no size).
function typeNames(type) {
  let byValue = true;
  let rest = type;
  for (;;) {
    if (rest.startsWith("*") || rest.startsWith("[]")) {
      byValue = false;
      rest = rest.slice(rest[0] === "*" ? 1 : 2);
    } else if (rest.startsWith("map[")) {
      byValue = false;
      const close = rest.indexOf("]");
      rest = rest.slice(close + 1);
    } else break;
  }
  if (rest === "interface{}" || rest === "struct{}") return { name: null, byValue };
  return { name: rest, byValue };
}

export function goProblems(text) {
  const problems = [];
  const declared = new Map(); // name → line
  const structs = []; // { name, line, fields: [{ type, byValue, line }] }
  const uses = []; // { name, line }
  let current = null;
  const lines = text.split("\n");
  for (let i = 0; i < lines.length; i++) {
    const line = i + 1;
    const row = lines[i];
    let found;
    if ((found = /^package (.*)$/.exec(row))) {
      const problem = nameProblem(found[1]);
      if (problem) problems.push({ line, kind: "syntax", reason: `package ${problem}` });
    } else if ((found = /^type (.*) struct \{$/.exec(row))) {
      const name = found[1];
      const problem = nameProblem(name);
      if (problem) problems.push({ line, kind: "syntax", reason: problem });
      else if (declared.has(name) && name !== "_") problems.push({ line, kind: "type", reason: `${name} is declared twice (first on line ${declared.get(name)})` });
      else declared.set(name, line);
      current = { name, line, fields: [], seen: new Map() };
      structs.push(current);
    } else if (row === "}") {
      current = null;
    } else if (current && (found = /^\s+(\S+) (\S+)(?: `[^`]*`)?$/.exec(row))) {
      const [, field, type] = found;
      const problem = nameProblem(field);
      const referred = typeNames(type);
      const typeProblem = referred.name !== null && !predeclared.has(referred.name) ? nameProblem(referred.name) : null;
      if (problem) problems.push({ line, kind: "syntax", reason: `field ${problem}` });
      else if (field !== "_" && current.seen.has(field)) {
        problems.push({ line, kind: "type", reason: `${field} is a second field of that name in ${current.name} (first on line ${current.seen.get(field)})` });
      } else current.seen.set(field, line);
      if (typeProblem) problems.push({ line, kind: "syntax", reason: `type ${typeProblem}` });
      else if (referred.name !== null) {
        uses.push({ name: referred.name, line });
        current.fields.push({ type: referred.name, byValue: referred.byValue, line });
      }
    } else if (current && row !== "") {
      problems.push({ line, kind: "syntax", reason: "not a field as Go writes one: a name, a type and a tag" });
    }
  }
  for (const use of uses) {
    if (use.name === "undefined") problems.push({ line: use.line, kind: "type", reason: "undefined is no Go type: the tool writes it where it cannot name one" });
    else if (!predeclared.has(use.name) && !declared.has(use.name)) problems.push({ line: use.line, kind: "type", reason: `${use.name} is not declared` });
  }
  // Structs that hold themselves by value, each cycle said at its types' lines.
  const byName = new Map(structs.filter((s) => declared.get(s.name) === s.line).map((s) => [s.name, s]));
  // An iterative walk, with the path as a stack: a chain of thousands of structs is common.
  const state = new Map(); // name → index on the path while on it, -1 once done
  const inCycle = new Set();
  for (const root of byName.keys()) {
    if (state.has(root)) continue;
    const path = [{ name: root, next: 0 }];
    state.set(root, 0);
    while (path.length > 0) {
      const top = path[path.length - 1];
      const fields = byName.get(top.name).fields;
      if (top.next === fields.length) {
        state.set(top.name, -1);
        path.pop();
        continue;
      }
      const field = fields[top.next++];
      if (!field.byValue || !byName.has(field.type)) continue;
      const at = state.get(field.type);
      if (at === undefined) {
        state.set(field.type, path.length);
        path.push({ name: field.type, next: 0 });
      } else if (at >= 0) {
        for (let i = at; i < path.length; i++) inCycle.add(path[i].name);
      }
    }
  }
  for (const name of inCycle) {
    problems.push({ line: byName.get(name).line, kind: "type", reason: `${name} holds itself by value, through its fields, so it has no size` });
  }
  return problems.sort((a, b) => a.line - b.line);
}
