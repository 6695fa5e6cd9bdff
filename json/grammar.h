// The token rules of JSON that the reader's walk and the byte-level syntax check share: numbers,
// literals, escapes and hex digits, written once so that the two refuse the same texts. Each rule
// says where it stopped: the walk asks only whether the token was whole, the check names the byte
// it stopped at. The structural index includes this in files compiled for other instruction sets,
// so, as in index_block.h, everything here has internal linkage.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace json {
namespace {  // NOLINT: internal linkage on purpose, see above

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where a rule stopped: past the token when it is whole, else at the offending byte or the end.
struct TokenStop {
  const char* At;
  bool Whole;
};

// The number at `p`, which is before `end`.
constexpr TokenStop numberStop(const char* p, const char* end) {
  if (*p == '-') ++p;
  if (p == end) return {p, false};
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    while (p < end && isDigit(*p)) ++p;
  } else {
    return {p, false};
  }
  if (p < end && *p == '.') {
    ++p;
    if (p == end || !isDigit(*p)) return {p, false};
    while (p < end && isDigit(*p)) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !isDigit(*p)) return {p, false};
    while (p < end && isDigit(*p)) ++p;
  }
  return {p, true};
}

// `literal` (true, false or null) at `p`.
constexpr TokenStop literalStop(const char* p, const char* end, std::string_view literal) {
  for (const char c : literal) {
    if (p == end || *p != c) return {p, false};
    ++p;
  }
  return {p, true};
}

// The letters that make an escape of two bytes with the backslash before them, by byte: a table,
// as escapes can be many.
constexpr std::array<bool, 256> kShortEscape = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("\"\\/bfnrt")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// The escape whose backslash is just before `e`. A stop after `e` is inside a \u escape's digits.
constexpr TokenStop escapeStop(const char* e, const char* end) {
  if (e == end) return {e, false};
  if (kShortEscape[static_cast<unsigned char>(*e)]) return {e + 1, true};
  if (*e != 'u') return {e, false};
  for (std::ptrdiff_t i = 1; i <= 4; ++i) {
    if (e + i == end || !isHexDigit(e[i])) return {e + i, false};
  }
  return {e + 5, true};
}

}  // namespace
}  // namespace json
