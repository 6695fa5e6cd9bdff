// The wording of the reader's failure texts: type errors and the checks made once a document has
// been read.
#include "jsonschema/messages.h"

#include "base/ascii.h"
#include "base/quote.h"

namespace jsonschema {
namespace {

// Null has no name here because the builder handles a null before it maps a scalar to a ValueKind.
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
  // No default above, so a compiler that checks enum switches can point out a kind left without a
  // name.
  return "";
}

// The article is part of each name, since typeErrorText puts it straight after "into".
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

std::string typeErrorText(ValueKind kind, ReadTarget target, std::string_view key) {
  std::string text = std::string("type error: cannot read a JSON ") + kindName(kind) + " into " +
                     targetName(target);
  // Tests the target, not whether the key is empty: "" is a valid JSON member name and is still
  // quoted.
  if (target != ReadTarget::Root) text += " (key " + base::quoteText(key) + ")";
  return text;
}

std::string nullEntryText(MapKind map, std::string_view key) {
  return std::string("the ") + (map == MapKind::Properties ? "\"properties\"" : "\"definitions\"") +
         " entry " + base::quoteText(key) + " is null, not a schema";
}

std::string missingSchemaText() { return "JSON schema must have a $schema key"; }

// The size named is fixed, whatever textLimit the builder was given; it matches kMaxTextBytes.
std::string textsTooLargeText() {
  return "document too large: its text and decoded names pass 4 GiB";
}

// The reader test recognizes this outcome by its "internal error" prefix, so rewording must keep
// that.
std::string checksDisagreeText() {
  return "internal error: the reader refused a text that the syntax check finds well-formed";
}

}  // namespace jsonschema
