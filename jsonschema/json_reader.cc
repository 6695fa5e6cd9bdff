// The reader: the walk over the structural index, feeding the builder. A text the walk finds
// malformed is handed to the byte-level check, which words the syntax error.
#include "jsonschema/json_reader.h"

#include <utility>

#include "json/structural_index.h"
#include "json/syntax_error.h"
#include "json/walk.h"
#include "jsonschema/messages.h"
#include "jsonschema/schema_builder.h"

namespace jsonschema {

base::Error refusedTextError(std::string_view text) {
  base::Error syntaxError = json::syntaxErrorOf(text);
  if (!syntaxError) return {checksDisagreeText(), base::ErrorKind::Internal};
  return syntaxError;
}

ReadResult readDocument(std::string_view text, Root& root, base::Arena& arena,
                        std::uint64_t textLimit) {
  if (text.size() > textLimit) return {{textsTooLargeText(), base::ErrorKind::TooLarge}, {}};
  root.Texts.Input = text;
  const char* end = text.data() + text.size();
  json::StructuralIndex index(text);
  SchemaBuilder builder(index, text, root, arena, textLimit);
  const bool ok = json::walkValue(index, end, index.next(), builder) &&
                  index.next() == json::StructuralIndex::endMark() && !index.malformed();
  if (!ok) return {refusedTextError(text), {}};
  if (base::Error typeError = builder.takeTypeError()) return {std::move(typeError), {}};
  return {{}, builder.takeNullEntry()};
}

}  // namespace jsonschema
