// The "type" names the struct model knows, in one list: the records that hold nothing but one of
// them are shared by it, and the struct model maps each to its Go type by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "base/byte_order.h"

namespace jsonschema {

// In the order of their Go types in the struct model; compared byte for byte: "Object" or "int"
// are no type name.
inline constexpr std::string_view kTypeNames[] = {
    "array", "boolean", "integer", "null", "number", "object", "string",
};
inline constexpr std::size_t kTypeNameCount = std::size(kTypeNames);

// The names as integers, all eight bytes or fewer: of two texts of one length, the keys are equal
// where the texts are.
inline constexpr auto kTypeNameKeys = [] {
  std::array<std::uint64_t, kTypeNameCount> keys{};
  for (std::size_t i = 0; i < kTypeNameCount; ++i) keys[i] = base::prefixOrderKeyOf(kTypeNames[i]);
  return keys;
}();

// The only name that a text of `size` bytes beginning with `first` can be, or kTypeNameCount: the
// names are told apart by their length and first byte.
constexpr std::size_t candidateName(std::size_t size, char first) {
  switch (size) {
    case 4:
      return 3;
    case 5:
      return 0;
    case 6:
      return first == 'n' ? 4 : first == 'o' ? 5 : 6;
    case 7:
      return first == 'b' ? 1 : 2;
    default:
      return kTypeNameCount;
  }
}
static_assert([] {
  for (std::size_t i = 0; i < kTypeNameCount; ++i) {
    if (candidateName(kTypeNames[i].size(), kTypeNames[i][0]) != i) return false;
  }
  return true;
}());

// The place of `text` in kTypeNames, or kTypeNameCount when it is none: one comparison of
// integers checks the only candidate, with no library call.
inline std::size_t typeNameIndex(std::string_view text) {
  if (text.empty()) return kTypeNameCount;
  const std::size_t candidate = candidateName(text.size(), text[0]);
  if (candidate == kTypeNameCount) return kTypeNameCount;
  return base::prefixOrderKey(text.data(), text.size()) == kTypeNameKeys[candidate]
             ? candidate
             : kTypeNameCount;
}

}  // namespace jsonschema
