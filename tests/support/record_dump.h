// A text picture of a document's records, for tests and fuzz targets that compare two reads.
#pragma once

#include <string>

#include "jsonschema/records.h"

namespace jsonschema {

// Every text of the root and, depth first, every entry's key and record; equal records give
// equal texts. The walk keeps its own stack, so depth costs no call stack.
std::string dumpRecords(const Root& root);

}  // namespace jsonschema
