// Byte-wise order of texts, the one order the tool sorts by, compared without a library call.
// The sort by that order is in byte_sort.h.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

// `loaded`, eight bytes copied from memory into an integer on a `Host`-endian machine, as an
// integer that orders as those bytes do, the first the most significant.
template <std::endian Host = std::endian::native>
constexpr std::uint64_t byteOrderKey(std::uint64_t loaded) {
  static_assert(Host == std::endian::little || Host == std::endian::big);
  if constexpr (Host == std::endian::little) {
    return __builtin_bswap64(loaded);
  } else {
    return loaded;
  }
}

// <0, 0 or >0 as `a` sorts before, with or after `b`: unsigned bytes from the first, a prefix
// before its extensions. Names and keys are short and sorted by the million, so eight bytes are
// compared at a time, as big-endian integers.
inline int compareBytes(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return byteOrderKey(x) < byteOrderKey(y) ? -1 : 1;
  }
  for (; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool lessBytes(std::string_view a, std::string_view b) { return compareBytes(a, b) < 0; }

}  // namespace base
