// A deliberately plain check of RFC 8259 well-formedness, kept apart from the reader so the
// fuzzers can compare the two.
#pragma once

#include <string_view>

namespace fuzz {

enum class JSONCheck {
  WellFormed,
  Malformed,
  TooDeep,  // nesting went past the recursion cap, so no verdict
};

// Whether `text` is exactly one JSON value with optional whitespace around it.
JSONCheck checkJSON(std::string_view text);

}  // namespace fuzz
