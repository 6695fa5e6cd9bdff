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
  SchemaField Selects;
  bool RootOnly;        // below the root it selects nothing
  std::size_t Longest;  // the most bytes a folded spelling can take
};

constexpr bool kRootOnly = true;

// Folded, a keyword is one byte longer for each 's' written as U+017F (two bytes). The other
// letter with a non-ASCII fold, 'k' (U+212A), is in no keyword.
constexpr Keyword makeKeyword(std::string_view text, SchemaField selects, bool rootOnly = false) {
  std::size_t longest = text.size();
  for (char c : text) longest += c == 's' ? 1 : 0;
  return {text, selects, rootOnly, longest};
}

// The keywords, each matched exactly or folded alike.
//
// The "$schema" rule, whole. The key selects the Root's SchemaType at the top level only; below it,
// it selects nothing, so its value is read past whatever its kind (selectedAt, below, is the one
// place the level is looked at). Once the document is read, Parse refuses it when SchemaType is
// empty, unless the reading failed first; a null map entry comes after.
constexpr std::array<Keyword, 8> kKeywords = {
    makeKeyword("title", SchemaField::Title),
    makeKeyword("id", SchemaField::ID),
    makeKeyword("type", SchemaField::Type),
    makeKeyword("description", SchemaField::Description),
    makeKeyword("definitions", SchemaField::Definitions),
    makeKeyword("properties", SchemaField::Properties),
    makeKeyword("$ref", SchemaField::Reference),
    makeKeyword("$schema", SchemaField::SchemaType, kRootOnly),
};

// Which fields are the root's only, by field, from the table.
constexpr auto kRootOnlyFields = [] {
  std::array<bool, static_cast<std::size_t>(SchemaField::SchemaType) + 1> rootOnly{};
  for (const Keyword& keyword : kKeywords) {
    rootOnly[static_cast<std::size_t>(keyword.Selects)] = keyword.RootOnly;
  }
  return rootOnly;
}();

// What a key that spells the keyword of `field` selects at its level. The exact spellings pass
// constant fields, for which this folds away.
constexpr SchemaField selectedAt(SchemaField field, bool topLevel) {
  return kRootOnlyFields[static_cast<std::size_t>(field)] && !topLevel ? SchemaField::None : field;
}

// What the keyword spelled exactly as `key` selects at its level, if `key` spells one; the length
// picks the one or two candidates.
[[gnu::always_inline]] constexpr std::optional<SchemaField> exactKeyword(std::string_view key,
                                                                         bool topLevel) {
  const auto at = [topLevel](SchemaField field) { return selectedAt(field, topLevel); };
  switch (key.size()) {
    case 2:
      if (key == "id") return at(SchemaField::ID);
      break;
    case 4:
      if (key == "type") return at(SchemaField::Type);
      if (key == "$ref") return at(SchemaField::Reference);
      break;
    case 5:
      if (key == "title") return at(SchemaField::Title);
      break;
    case 7:
      if (key == "$schema") return at(SchemaField::SchemaType);
      break;
    case 10:
      if (key == "properties") return at(SchemaField::Properties);
      break;
    case 11:
      if (key == "definitions") return at(SchemaField::Definitions);
      if (key == "description") return at(SchemaField::Description);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The switch above finds every keyword of the table, as the table spells it.
static_assert([] {
  for (const Keyword& keyword : kKeywords) {
    if (exactKeyword(keyword.Text, true) != keyword.Selects) return false;
  }
  return true;
}());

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

// Every keyword begins with one of these, folded; no byte of 0x80 or more folds to one of them.
bool mayBeginKeyword(char c) {
  const char first = base::lowerASCII(c);
  return first == 't' || first == 'i' || first == 'd' || first == 'p' || first == '$';
}

}  // namespace

SchemaField selectField(std::string_view key, bool topLevel) {
  // The common case: a keyword spelled exactly.
  if (const std::optional<SchemaField> exact = exactKeyword(key, topLevel)) return *exact;
  // Most other keys stop here.
  if (key.empty() || !mayBeginKeyword(key[0])) return SchemaField::None;
  if (key.size() > kLongestFolded) return SchemaField::None;
  // An ASCII key folds byte by byte, to a keyword spelled exactly or to none.
  char lowered[kLongestFolded];
  unsigned char bytes = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    bytes |= static_cast<unsigned char>(key[i]);
    lowered[i] = base::lowerASCII(key[i]);
  }
  if (bytes < 0x80) {
    return exactKeyword({lowered, key.size()}, topLevel).value_or(SchemaField::None);
  }
  // The first byte that differs ends each comparison.
  for (const Keyword& keyword : kKeywords) {
    if (key.size() < keyword.Text.size() || key.size() > keyword.Longest) continue;
    if (equalsFolded(key, keyword.Text)) return selectedAt(keyword.Selects, topLevel);
  }
  return SchemaField::None;
}

std::optional<SchemaField> selectFieldAsWritten(std::string_view raw, bool topLevel) {
  if (const std::optional<SchemaField> exact = exactKeyword(raw, topLevel)) return exact;
  // An escape may stand for any first letter.
  if (raw.empty() || (raw[0] != '\\' && !mayBeginKeyword(raw[0]))) return SchemaField::None;
  return std::nullopt;
}

}  // namespace jsonschema
