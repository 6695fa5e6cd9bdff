// The wording of the reader's failure texts: syntax errors, type errors and the checks made once
// a document has been read.
#include "jsonschema/messages.h"

#include "base/ascii.h"
#include "base/quote.h"

namespace jsonschema {
namespace {

// `literal` matters for InLiteral alone. The switch has no default, so a compiler can warn when a
// new place lacks its wording.
std::string placeText(SyntaxPlace place, std::string_view literal) {
  switch (place) {
    case SyntaxPlace::ValueStart:
      return "looking for the beginning of a value";
    case SyntaxPlace::ObjectKey:
      return "looking for the beginning of an object key string";
    case SyntaxPlace::AfterKey:
      return "after an object key (expecting ':')";
    case SyntaxPlace::AfterMember:
      return "after an object member (expecting ',' or '}')";
    case SyntaxPlace::AfterElement:
      return "after an array element (expecting ',' or ']')";
    case SyntaxPlace::InString:
      return "in a string literal";
    case SyntaxPlace::InEscape:
      return "in a string escape code";
    case SyntaxPlace::InUnicodeEscape:
      return "in a \\u hexadecimal character escape";
    case SyntaxPlace::InNumber:
      return "in a numeric literal";
    case SyntaxPlace::InLiteral:
      return "in the literal " + std::string(literal);
    case SyntaxPlace::AfterTopLevel:
      return "after the top-level value";
  }
  // Reached only if `place` holds a value that is no enumerator.
  return {};
}

// A byte as a message shows it: 'x', or an escape for anything that is not printable ASCII.
std::string describeByte(char c) {
  // Plain char may be signed: 0xC3 would then be negative, fail the range test wrongly and index
  // the digit table below its start.
  unsigned char b = static_cast<unsigned char>(c);
  // The quote and the backslash are printable but need an escape to stay readable between quotes,
  // so they are handled before the range test.
  switch (c) {
    case '\'':
      return "'\\''";
    case '\\':
      return "'\\\\'";
    case '\n':
      return "'\\n'";
    case '\r':
      return "'\\r'";
    case '\t':
      return "'\\t'";
    default:
      break;
  }
  if (b >= 0x20 && b < 0x7F) return std::string{'\'', c, '\''};
  // The high four bits give the first digit, the low four the second: 0xC3 becomes '\xC3'.
  // Starting from a std::string makes each + append a character instead of moving a pointer.
  return std::string{"'\\x"} + base::kUpperHexDigits[b >> 4] + base::kUpperHexDigits[b & 0xF] + "'";
}

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::String:
      return "string";
    case ValueKind::Number:
      return "number";
    case ValueKind::Boolean:
      return "boolean";
    case ValueKind::Array:
      return "array";
    case ValueKind::Object:
      return "object";
  }
  return "";
}

const char* targetName(ReadTarget target) {
  switch (target) {
    case ReadTarget::Text:
      return "a text";
    case ReadTarget::Map:
      return "a map";
    case ReadTarget::Schema:
      return "a schema";
    case ReadTarget::Root:
      return "the root";
  }
  return "";
}

}  // namespace

std::string syntaxErrorText(TextPosition position, std::optional<char> offending, SyntaxPlace place,
                            std::string_view literal) {
  // The test is whether `offending` holds a byte, not whether the byte is nonzero, so a zero byte
  // in the text is shown as '\x00' and not taken for the end of input.
  return "syntax error at line " + std::to_string(position.Line) + ", column " +
         std::to_string(position.Column) + ": " +
         (offending ? "invalid character " + describeByte(*offending)
                    : std::string("unexpected end of input")) +
         " " + placeText(place, literal);
}

std::string typeErrorText(ValueKind kind, ReadTarget target, std::string_view key) {
  std::string text = std::string("type error: cannot read a JSON ") + kindName(kind) + " into " +
                     targetName(target);
  // The root is no member of anything, so its message leaves `key` unused.
  if (target != ReadTarget::Root) text += " (key " + base::quoteText(key) + ")";
  return text;
}

std::string nullEntryText(MapKind map, std::string_view key) {
  // quoteText supplies the quotes around the key, as in: the "definitions" entry "d" is null, not
  // a schema.
  return std::string("the ") + (map == MapKind::Properties ? "\"properties\"" : "\"definitions\"") +
         " entry " + base::quoteText(key) + " is null, not a schema";
}

// Parse also gives this text when "$schema" is present but null or empty.
std::string missingSchemaText() { return "JSON schema must have a $schema key"; }

std::string textsTooLargeText() {
  // The limit is kMaxTextBytes, set by the 32-bit offsets of TextRef.
  return "document too large: its text and decoded names pass 4 GiB";
}

std::string checksDisagreeText() {
  return "internal error: the reader refused a text that the syntax check finds well-formed";
}

}  // namespace jsonschema
