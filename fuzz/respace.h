// Re-spacing a well-formed JSON text: the same tokens with other whitespace between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fuzz {

// `text` with every run of whitespace between tokens (and at both ends) replaced: by nothing for
// pattern 0, else by runs picked from a fixed table by the pattern and the gap's index. Strings
// are copied whole. Only meaningful for well-formed text, where no two scalar tokens touch.
std::string respace(std::string_view text, std::size_t pattern);

}  // namespace fuzz
