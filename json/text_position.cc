// Counting lines up to an offset.
#include "json/text_position.h"

#include <algorithm>

namespace json {

TextPosition positionOf(std::string_view text, std::size_t offset) {
  std::string_view before = text.substr(0, std::min(offset, text.size()));
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::size_t lastFeed = before.rfind('\n');
  std::size_t column = lastFeed == std::string_view::npos ? offset + 1 : offset - lastFeed;
  return {line, column};
}

}  // namespace json
