// Keyword selection, exact first, then case-folded.
#include "jsonschema/key_match.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/ascii.h"

namespace jsonschema {
namespace {

struct Keyword {
  std::string_view Text;
  Field Selects;
  std::size_t Longest;  // the most bytes a folded spelling can take
};

// Folded, a keyword is one byte longer for each 's' written as U+017F (two bytes). The other
// letter with a non-ASCII fold, 'k' (U+212A), is in no keyword.
constexpr Keyword makeKeyword(std::string_view text, Field selects) {
  std::size_t longest = text.size();
  for (char c : text) longest += c == 's' ? 1 : 0;
  return {text, selects, longest};
}

constexpr std::array<Keyword, 8> kKeywords = {
    makeKeyword("title", Field::Title),
    makeKeyword("id", Field::ID),
    makeKeyword("type", Field::Type),
    makeKeyword("description", Field::Description),
    makeKeyword("definitions", Field::Definitions),
    makeKeyword("properties", Field::Properties),
    makeKeyword("$ref", Field::Reference),
    makeKeyword("$schema", Field::SchemaType),
};

// Whether `key` equals the lower-case ASCII `keyword` under simple case folding.
bool equalsFolded(std::string_view key, std::string_view keyword) {
  std::size_t i = 0;
  for (char want : keyword) {
    if (i >= key.size()) return false;
    if (base::lowerASCII(key[i]) == want) {
      ++i;
    } else if (want == 's' && key.substr(i, 2) == "\xC5\xBF") {  // U+017F LATIN SMALL LETTER LONG S
      i += 2;
    } else {
      return false;
    }
  }
  return i == key.size();
}

// The most bytes any keyword's folded spellings take.
constexpr std::size_t kLongestFolded = [] {
  std::size_t longest = 0;
  for (const Keyword& keyword : kKeywords) longest = std::max(longest, keyword.Longest);
  return longest;
}();

// The field of a keyword spelled exactly; the length picks the one or two candidates.
inline std::optional<Field> exactKeyword(std::string_view key, bool topLevel) {
  switch (key.size()) {
    case 2:
      if (key == "id") return Field::ID;
      break;
    case 4:
      if (key == "type") return Field::Type;
      if (key == "$ref") return Field::Reference;
      break;
    case 5:
      if (key == "title") return Field::Title;
      break;
    case 7:
      if (key == "$schema") return topLevel ? Field::SchemaType : Field::None;
      break;
    case 10:
      if (key == "properties") return Field::Properties;
      break;
    case 11:
      if (key == "definitions") return Field::Definitions;
      if (key == "description") return Field::Description;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Every keyword begins with one of these, folded; no byte of 0x80 or more folds to one of them.
bool mayBeginKeyword(char c) {
  const char first = base::lowerASCII(c);
  return first == 't' || first == 'i' || first == 'd' || first == 'p' || first == '$';
}

}  // namespace

Field selectField(std::string_view key, bool topLevel) {
  // The common case: a keyword spelled exactly.
  if (const std::optional<Field> exact = exactKeyword(key, topLevel)) return *exact;
  // Most other keys stop here.
  if (key.empty() || !mayBeginKeyword(key[0])) return Field::None;
  if (key.size() > kLongestFolded) return Field::None;
  // An ASCII key folds byte by byte, to a keyword spelled exactly or to none.
  char lowered[kLongestFolded];
  unsigned char bytes = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    bytes |= static_cast<unsigned char>(key[i]);
    lowered[i] = base::lowerASCII(key[i]);
  }
  if (bytes < 0x80) {
    return exactKeyword({lowered, key.size()}, topLevel).value_or(Field::None);
  }
  // The first byte that differs ends each comparison.
  for (const Keyword& keyword : kKeywords) {
    if (key.size() < keyword.Text.size() || key.size() > keyword.Longest) continue;
    if (equalsFolded(key, keyword.Text)) {
      return keyword.Selects == Field::SchemaType && !topLevel ? Field::None : keyword.Selects;
    }
  }
  return Field::None;
}

std::optional<Field> selectFieldAsWritten(std::string_view raw, bool topLevel) {
  if (const std::optional<Field> exact = exactKeyword(raw, topLevel)) return exact;
  // An escape may stand for any first letter.
  if (raw.empty() || (raw[0] != '\\' && !mayBeginKeyword(raw[0]))) return Field::None;
  return std::nullopt;
}

}  // namespace jsonschema
