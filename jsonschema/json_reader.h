// The JSON reader that fills the schema records of a document by key.
#pragma once

#include <string_view>

#include "jsonschema/error.h"
#include "jsonschema/jsonschema.h"

namespace jsonschema {

struct ReadResult {
  Error Err;        // a syntax error, else the type error that counts, else none
  Error NullEntry;  // the first map entry, in text order, whose value was null
};

// Checks the whole text and fills `root` from it; records and decoded texts go into `arena`.
ReadResult readDocument(std::string_view text, Root& root, Arena& arena);

}  // namespace jsonschema
