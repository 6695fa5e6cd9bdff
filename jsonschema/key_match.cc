// Keyword selection, exact first, then case-folded.
#include "jsonschema/key_match.h"

#include <array>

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

}  // namespace

Field selectField(std::string_view key, bool topLevel) {
  // The common case: a keyword spelled exactly. The length picks the one or two candidates.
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
  // Every keyword begins with one of these; most other keys stop here.
  char first = key.empty() ? '\0' : base::lowerASCII(key[0]);
  if (first != 't' && first != 'i' && first != 'd' && first != 'p' && first != '$') {
    return Field::None;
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

}  // namespace jsonschema
