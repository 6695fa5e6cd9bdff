// Why the tool refuses, one line for each kind of failure its record names: the message says
// what went wrong, and a visitor new to the tool also needs the rule behind it. The page links
// each line to the README's "what it does not do" section.
export const refusalReasons = {
  syntax:
    "The tool reads only well-formed JSON; it does not guess what a broken text meant, so it stops at the first byte that is not JSON.",
  type:
    'Each key the tool reads takes one kind of value: "type" must be one string, so a type array is refused, and a schema must be an object, not true or false.',
  "null-entry":
    'Every entry under "definitions" or "properties" must be a schema object; a null one describes no type to write.',
  "no-schema":
    'The tool takes only a document whose top level has a non-empty "$schema" member; what that member says is not examined.',
  "too-large":
    "The tool takes schemas under 4 GiB, counting the text and the names it decodes from it; this one passes that.",
  "refused-name":
    'A name that holds a control byte, a quote, a backquote, a backslash, ";", "//" or "/*" is refused rather than written, so that no text of the schema can change what the Go source means.',
  internal:
    "The tool found a fault of its own, not of the schema; it is worth reporting, with the schema.",
  read: "The tool could not read the schema the page gave it; this is the page's fault, not the schema's.",
  open: "The tool could not open a file the page gave it; this is the page's fault, not the schema's.",
  write: "The tool could not write its output to the page; this is the page's fault, not the schema's.",
};
