// Byte-wise order of texts, the one order the tool sorts by, compared without a library call.
// The sort by that order is in byte_sort.h.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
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

// As byteOrderKey, for four bytes.
template <std::endian Host = std::endian::native>
constexpr std::uint32_t byteOrderKey32(std::uint32_t loaded) {
  if constexpr (Host == std::endian::little) {
    return __builtin_bswap32(loaded);
  } else {
    return loaded;
  }
}

// The key of the first min(`size`, 8) bytes at `p` padded with zeros, as byteOrderKey makes it of
// them copied into a zeroed integer. Shorter texts are read by two loads that overlap, not copied
// byte by byte to the stack: loading the copy back whole would wait for each byte's store.
inline std::uint64_t prefixOrderKey(const char* p, std::size_t size) {
  if (size >= 8) {
    std::uint64_t loaded;
    std::memcpy(&loaded, p, 8);
    return byteOrderKey(loaded);
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    // The bytes the two share are the same in both.
    return std::uint64_t{byteOrderKey32(first)} << 32 | std::uint64_t{byteOrderKey32(last)}
                                                            << (64 - 8 * size);
  }
  if (size == 0) return 0;
  const auto byteAt = [p](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(p[i])} << (56 - 8 * i);
  };
  return byteAt(0) | byteAt(size / 2) | byteAt(size - 1);
}

// The same key, made at compile time.
constexpr std::uint64_t prefixOrderKeyOf(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (56 - 8 * i);
  }
  return key;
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

// Whether `a` and `b` hold the same bytes, for neighbours in that order: they share their
// beginnings, so their last bytes tell them apart soonest, and no library call is made.
inline bool sameBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a.back() == b.back() && compareBytes(a, b) == 0));
}

}  // namespace base
