// Parse, which reads a document's text into its schema records.
#pragma once

#include <string_view>

#include "base/error.h"
#include "jsonschema/records.h"

namespace jsonschema {

// Reads a whole document. Fails with a syntax error, a type error, a null map entry, or the
// missing "$schema" text; the Root that comes with an error is not to be used.
base::Result<Root> Parse(std::string_view text);

}  // namespace jsonschema
