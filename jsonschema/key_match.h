// Which record field a member key selects.
#pragma once

#include <cstdint>
#include <string_view>

namespace jsonschema {

enum class Field : std::uint8_t {
  None,
  Title,
  ID,
  Type,
  Description,
  Definitions,
  Properties,
  Reference,
  SchemaType,  // selected only at the top level
};

// The field that `key` (decoded) selects: its keyword byte for byte, else under simple case
// folding, where ASCII letters match either case, U+017F matches s and U+212A matches k.
Field selectField(std::string_view key, bool topLevel);

}  // namespace jsonschema
