// Looking at the eight bytes of a word at once, without a branch per byte.
#pragma once

#include <cstdint>

namespace base {

// Nonzero exactly when one of the eight bytes of `word` equals `c`. The xor turns such a byte into
// zero, which borrows in the subtraction and so shows its top bit, clear before; a borrow may mark
// later bytes too, so the result tells whether there is one, not where.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & (kOnes << 7);
}

}  // namespace base
