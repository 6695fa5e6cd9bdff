// Keyword selection, exact first, then case-folded.
#include "jsonschema/key_match.h"

#include <array>

namespace jsonschema {
namespace {

struct Keyword {
  std::string_view Text;
  Field Selects;
};

constexpr std::array<Keyword, 8> kKeywords = {{
    {"title", Field::Title},
    {"id", Field::ID},
    {"type", Field::Type},
    {"description", Field::Description},
    {"definitions", Field::Definitions},
    {"properties", Field::Properties},
    {"$ref", Field::Reference},
    {"$schema", Field::SchemaType},
}};

char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Whether `key` equals the lower-case ASCII `keyword` under simple case folding.
bool equalsFolded(std::string_view key, std::string_view keyword) {
  std::size_t i = 0;
  for (char want : keyword) {
    if (i >= key.size()) return false;
    if (lowerASCII(key[i]) == want) {
      ++i;
    } else if (want == 's' && key.substr(i, 2) == "\xC5\xBF") {  // U+017F LATIN SMALL LETTER LONG S
      i += 2;
    } else if (want == 'k' && key.substr(i, 3) == "\xE2\x84\xAA") {  // U+212A KELVIN SIGN
      i += 3;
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
  // Folding changes only capitals and non-ASCII characters; a key without them matches nothing.
  bool foldable = false;
  for (char c : key) foldable |= (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
  if (!foldable) return Field::None;
  // A folded key is at least as long as its keyword and at most three bytes per letter.
  for (const Keyword& keyword : kKeywords) {
    if (key.size() < keyword.Text.size() || key.size() > 3 * keyword.Text.size()) continue;
    if (equalsFolded(key, keyword.Text)) {
      return keyword.Selects == Field::SchemaType && !topLevel ? Field::None : keyword.Selects;
    }
  }
  return Field::None;
}

}  // namespace jsonschema
