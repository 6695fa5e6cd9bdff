// Which schema field a member key selects.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace jsonschema {

// The field of a schema object that a member key selects: what its value fills or, for "title"
// and "description", what kind it is checked to be.
enum class SchemaField : std::uint8_t {
  None,
  Title,
  ID,
  Type,
  Description,
  Definitions,
  Properties,
  Reference,
  SchemaType,  // the root's only: the "$schema" rule is at kKeywords in key_match.cc
};

// The field that `key` (decoded) selects: its keyword byte for byte, else under simple case
// folding, where ASCII letters match either case, U+017F matches s and U+212A matches k.
// `topLevel` tells the root's members from those below it.
SchemaField selectField(std::string_view key, bool topLevel);

// The field that a key selects, told from its contents as written (`raw`, escapes undecoded) where
// they decide it: a keyword spelled exactly, which holds no escape, or a first byte that begins no
// keyword, however the key decodes or folds. Otherwise nothing, and selectField needs the decoded
// key.
std::optional<SchemaField> selectFieldAsWritten(std::string_view raw, bool topLevel);

}  // namespace jsonschema
