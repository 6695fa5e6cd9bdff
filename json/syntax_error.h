// The byte-level grammar that names a syntax error: run over a text that the structural reader
// found malformed, it finds the first offending byte (or the early end) and its place.
#pragma once

#include <string>
#include <string_view>

namespace json {

// "syntax error at line L, column C: " and what went wrong where; empty for well-formed JSON.
std::string syntaxErrorOf(std::string_view text);

}  // namespace json
