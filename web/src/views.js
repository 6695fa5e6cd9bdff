// The two text views, both CodeMirror editors: they draw only the lines in sight, so a schema or
// a Go text of many megabytes costs the page little. The schema view can mark what a refusal is
// about (failure_mark.js); the Go view is read-only.
import { EditorState, StateEffect, StateField } from "@codemirror/state";
import { Decoration, EditorView, WidgetType, keymap, lineNumbers } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";

const setMark = StateEffect.define();

// At a line end or the end of the text there is no character to colour, so a gap is drawn.
class GapWidget extends WidgetType {
  constructor(attributes) {
    super();
    this.attributes = attributes;
  }
  eq(other) {
    return JSON.stringify(other.attributes) === JSON.stringify(this.attributes);
  }
  toDOM() {
    const span = document.createElement("span");
    for (const [name, value] of Object.entries(this.attributes)) span.setAttribute(name, value);
    return span;
  }
}

// A mark over several lines is drawn as several spans, so it carries a class, not an id.
function markDecoration(doc, { kind, from, to, line, column }) {
  const attributes = {
    class: "error-mark",
    "data-kind": kind,
    "data-line": String(line),
    "data-column": String(column),
  };
  if (to > from) return Decoration.mark({ attributes }).range(from, Math.min(to, doc.length));
  const next = from < doc.length ? doc.sliceString(from, from + 2) : "";
  const size = next === "" || next[0] === "\n" ? 0 : String.fromCodePoint(next.codePointAt(0)).length;
  if (size === 0) return Decoration.widget({ widget: new GapWidget(attributes), side: 1 }).range(from);
  return Decoration.mark({ attributes }).range(from, from + size);
}

// The mark and where it is, { kind, from, to, line, column }, or null; an edit removes it.
const markField = StateField.define({
  create: () => ({ at: null, decorations: Decoration.none }),
  update(value, tr) {
    if (tr.docChanged) value = { at: null, decorations: Decoration.none };
    for (const effect of tr.effects) {
      if (!effect.is(setMark)) continue;
      const at = effect.value;
      value = {
        at,
        decorations: at ? Decoration.set([markDecoration(tr.state.doc, at)]) : Decoration.none,
      };
    }
    return value;
  },
  provide: (field) => EditorView.decorations.from(field, (value) => value.decorations),
});

// schemaView(parent, onEdit) makes the schema editor; onEdit(isPaste) follows each edit made
// by the user.
export function schemaView(parent, onEdit) {
  return new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        lineNumbers(),
        history(),
        keymap.of([...defaultKeymap, ...historyKeymap]),
        markField,
        EditorView.contentAttributes.of({
          "aria-labelledby": "schema-label",
          "aria-describedby": "input-hint",
          spellcheck: "false",
          autocorrect: "off",
          autocapitalize: "off",
        }),
        EditorView.updateListener.of((update) => {
          if (!update.docChanged || update.transactions.some((tr) => tr.isUserEvent("load"))) return;
          onEdit(update.transactions.some((tr) => tr.isUserEvent("input.paste") || tr.isUserEvent("input.drop")));
        }),
      ],
    }),
  });
}

export function outputView(parent) {
  return new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        lineNumbers(),
        EditorState.readOnly.of(true),
        EditorView.contentAttributes.of({ "aria-labelledby": "output-label", "aria-readonly": "true" }),
      ],
    }),
  });
}

// replaceText(view, text) puts text in place of the view's, as a load rather than an edit.
export function replaceText(view, text) {
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: text },
    userEvent: "load",
  });
}

// markAt(view, at, scroll) marks at (or nothing, for null), and with scroll brings the mark into
// sight without moving the cursor.
export function markAt(view, at, scroll) {
  const effects = [setMark.of(at)];
  if (at && scroll) effects.push(EditorView.scrollIntoView(at.from, { y: "center" }));
  view.dispatch({ effects });
}

export function markedAt(view) {
  return view.state.field(markField).at;
}

// showMark(view) moves the cursor onto the mark and scrolls it into sight.
export function showMark(view) {
  const at = markedAt(view);
  if (!at) return;
  view.focus();
  view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
}
