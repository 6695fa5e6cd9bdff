// Parse: reading a document and the checks made once it has been read.
#include "jsonschema/jsonschema.h"

#include <algorithm>
#include <utility>

#include "jsonschema/json_reader.h"
#include "jsonschema/messages.h"

namespace jsonschema {

base::Result<Root> Parse(std::string_view text) {
  base::Result<Root> result;
  Root& root = result.Value;
  // Records and decoded texts take a fraction of the text; untouched arena pages cost nothing.
  root.Storage = std::make_unique<base::Arena>(std::max<std::size_t>(text.size() / 2, 4096));
  ReadResult read = readDocument(text, root, *root.Storage);
  if (read.Err) {
    result.Err = std::move(read.Err);
  } else if (root.SchemaType.empty()) {  // the "$schema" rule, at kKeywords in key_match.cc
    result.Err = {missingSchemaText(), base::ErrorKind::NoSchema};
  } else if (read.NullEntry) {
    result.Err = std::move(read.NullEntry);
  }
  return result;
}

}  // namespace jsonschema
