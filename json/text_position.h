// Line and column of a byte offset, worked out only when an error is reported.
#pragma once

#include <cstddef>
#include <string_view>

namespace json {

struct TextPosition {
  std::size_t Line;    // 1-based; a line ends at each line feed
  std::size_t Column;  // 1-based, in bytes from the start of the line
};

TextPosition positionOf(std::string_view text, std::size_t offset);

}  // namespace json
