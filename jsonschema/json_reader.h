// The JSON reader that fills the schema records of a document by key.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "jsonschema/records.h"

namespace jsonschema {

struct ReadResult {
  base::Error Err;        // a syntax error, else the type error that counts, else none
  base::Error NullEntry;  // the first map entry, in text order, whose value was null
};

// The error for a text that the reader refused: the syntax error that the byte-level check words.
// A text that the check finds well-formed means the two disagree, a fault of this program, which
// is reported as such and never as a success.
base::Error refusedTextError(std::string_view text);

// Checks the whole text and fills `root` from it; records and decoded texts go into `arena`,
// decoded keys into the root's store. The text and the decoded keys may take `textLimit` bytes
// together.
ReadResult readDocument(std::string_view text, Root& root, base::Arena& arena,
                        std::uint64_t textLimit = kMaxTextBytes);

}  // namespace jsonschema
