// A tokenizer that knows just enough JSON to find the gaps between tokens.
#include "fuzz/respace.h"

#include <array>

namespace fuzz {
namespace {

// Lengths of 16 and more reach the reader's 16-byte whitespace skipping.
constexpr std::array<std::string_view, 9> kSpacings = {
    "",
    " ",
    "\n",
    "\t",
    "\r\n",
    "  ",
    "                 ",
    " \n\t\r",
    "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t ",
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isStructural(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',';
}

}  // namespace

std::string respace(std::string_view text, std::size_t pattern) {
  std::string out;
  out.reserve(text.size() * 2 + 64);
  std::size_t gap = 0;
  auto putGap = [&] {
    // For pattern 3 the index runs 1, 4, 7 and then 1 again, since the table has nine entries;
    // pattern 0 adds nothing.
    if (pattern != 0) out += kSpacings[(gap * pattern + pattern / 3) % kSpacings.size()];
    ++gap;
  };
  const std::size_t size = text.size();
  std::size_t i = 0;
  putGap();
  while (i < size) {
    const char c = text[i];
    // Old whitespace is dropped without opening a gap: each token is followed by exactly one,
    // whatever stood there before.
    if (isSpace(c)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (c == '"') {
      while (j < size && text[j] != '"') j += text[j] == '\\' ? std::size_t{2} : std::size_t{1};
      // Takes in the closing quote; the clamp covers a string left open, where a trailing
      // backslash can carry j one past the end.
      j = j < size ? j + 1 : size;
    } else if (!isStructural(c)) {
      while (j < size && !isSpace(text[j]) && !isStructural(text[j]) && text[j] != '"') ++j;
    }
    out.append(text.substr(i, j - i));
    i = j;
    putGap();
  }
  return out;
}

}  // namespace fuzz
