// The two text views, both CodeMirror editors: they draw only the lines in sight, so a schema or
// a Go text of many megabytes costs the page little. Both are highlighted, searchable (Ctrl-F),
// match brackets and fold. The schema view can mark what a refusal is about (failure_mark.js);
// the Go view is read-only, and on a narrow or touch screen not editable at all, so that a tap
// brings up no keyboard.
import { Compartment, EditorState, StateEffect, StateField } from "@codemirror/state";
import { Decoration, EditorView, WidgetType, keymap, lineNumbers } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import {
  HighlightStyle,
  StreamLanguage,
  bracketMatching,
  foldGutter,
  foldKeymap,
  foldService,
  syntaxHighlighting,
} from "@codemirror/language";
import { json } from "@codemirror/lang-json";
import { go } from "@codemirror/legacy-modes/mode/go";
import { search, searchKeymap } from "@codemirror/search";
import { tags } from "@lezer/highlight";

// Colours from page.css, so that both schemes follow the system's setting.
const highlightStyle = HighlightStyle.define([
  { tag: [tags.keyword, tags.bool, tags.null], color: "var(--hl-keyword)" },
  { tag: [tags.string, tags.special(tags.string)], color: "var(--hl-string)" },
  { tag: tags.propertyName, color: "var(--hl-property)" },
  { tag: [tags.number, tags.atom], color: "var(--hl-number)" },
  { tag: [tags.comment, tags.lineComment, tags.blockComment], color: "var(--hl-comment)", fontStyle: "italic" },
  { tag: tags.invalid, color: "var(--mark)" },
]);

// Past this many characters a view is shown plain: the syntax parse that highlighting, folding and
// bracket matching need runs in 100 ms slices on the page's thread, far too long for such a text.
const plainAbove = 2 << 20;

function highlighted(language) {
  const compartment = new Compartment();
  return [
    compartment.of(language),
    EditorState.transactionExtender.of((tr) => {
      if (!tr.docChanged) return null;
      const plain = tr.newDoc.length > plainAbove;
      if (plain === tr.startState.doc.length > plainAbove) return null;
      return { effects: compartment.reconfigure(plain ? [] : language) };
    }),
  ];
}

// What both views share.
const comforts = () => [
  lineNumbers(),
  foldGutter(),
  bracketMatching(),
  syntaxHighlighting(highlightStyle),
  search({ top: true }),
  keymap.of([...searchKeymap, ...foldKeymap]),
];

// The tool lays Go out as gofmt does: a block opened at a line's end closes at the first line after
// it indented no deeper, which starts with its closing bracket. The legacy Go mode has no tree to fold
// on, and this costs only the lines of the block, only for lines in sight.
const goFolding = foldService.of((state, from, to) => {
  const line = state.doc.lineAt(from);
  const open = line.text.at(-1);
  if (open !== "{" && open !== "(") return null;
  const close = open === "{" ? "}" : ")";
  const indent = /^[ \t]*/.exec(line.text)[0].length;
  for (let n = line.number + 1; n <= state.doc.lines; n++) {
    const next = state.doc.line(n);
    const depth = /^[ \t]*/.exec(next.text)[0].length;
    if (next.text.length > depth && depth <= indent) {
      return next.text[depth] === close && n > line.number + 1 ? { from: line.to, to: next.from + depth } : null;
    }
  }
  return null;
});

// Where a tap must not bring up a keyboard: a phone's width (page.css's layout) or a touch screen.
const noKeyboard = typeof matchMedia === "function" ? matchMedia("(max-width: 699.98px), (pointer: coarse)") : null;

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

// schemaView(parent, onEdit, onLarge) makes the schema editor; onEdit(isPaste) follows each edit
// made by the user. A paste that would make the text longer than largeAbove characters is not
// taken in: onLarge(pieces) gets the text it would have made, in pieces, so that no copy of a
// large text is made to join them.
export function schemaView(parent, onEdit, onLarge, largeAbove) {
  return new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        comforts(),
        highlighted(json()),
        history(),
        keymap.of([...defaultKeymap, ...historyKeymap]),
        markField,
        EditorView.domEventHandlers({
          paste(event, view) {
            const text = event.clipboardData?.getData("text/plain") ?? "";
            // As CodeMirror's own paste does: the selection as the page last set it, not as read.
            view.observer?.flush?.();
            const { from, to } = view.state.selection.main;
            if (view.state.doc.length - (to - from) + text.length <= largeAbove) return false;
            event.preventDefault();
            onLarge([view.state.doc.sliceString(0, from), text, view.state.doc.sliceString(to)]);
            return true;
          },
        }),
        EditorView.contentAttributes.of({
          "aria-labelledby": "schema-label",
          "aria-describedby": "input-hint",
          // Its scroller must hold something focusable that a checker sees as such.
          tabindex: "0",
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
  const editable = new Compartment();
  const editableNow = () => EditorView.editable.of(!noKeyboard?.matches);
  const view = new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        comforts(),
        highlighted(StreamLanguage.define(go)),
        goFolding,
        EditorState.readOnly.of(true),
        editable.of(editableNow()),
        // Not editable, the text must still be reachable by Tab, to scroll, select and search it.
        EditorView.contentAttributes.of({
          "aria-labelledby": "output-label",
          "aria-readonly": "true",
          tabindex: "0",
        }),
        keymap.of(defaultKeymap),
      ],
    }),
  });
  noKeyboard?.addEventListener("change", () => view.dispatch({ effects: editable.reconfigure(editableNow()) }));
  return view;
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
