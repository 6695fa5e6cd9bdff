// The byte-level grammar that names a syntax error: run over a text that the structural reader
// found malformed, it finds the first offending byte (or the early end) and its place.
#pragma once

#include <string_view>

#include "base/error.h"

namespace json {

// "syntax error at line L, column C: " and what went wrong where, pointing at the offending byte
// (the text's size for an early end); none for well-formed JSON.
base::Error syntaxErrorOf(std::string_view text);

}  // namespace json
