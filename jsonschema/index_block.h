// The bit logic of the structural index, shared by every instruction set: from five byte classes
// of a 64-byte block to the mask of the bytes the reader visits. Each index_*.cc file includes this
// with its own classifier and compiler flags, so everything here has internal linkage: no function
// compiled for AVX2 may stand in for the one the SSE2 baseline calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jsonschema/json_grammar.h"
#include "jsonschema/structural_index.h"

namespace jsonschema {
namespace {  // NOLINT: internal linkage on purpose, see above

// One bit per byte of a 64-byte block, bit i for byte i.
struct BlockClasses {
  std::uint64_t Quote;      // '"'
  std::uint64_t Backslash;  // '\\'
  std::uint64_t Operator;   // one of { } [ ] : ,
  std::uint64_t Blank;      // space, tab, line feed, carriage return
  std::uint64_t Control;    // below 0x20
  std::uint64_t High;       // 0x80 and above
};

constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;

// Bit i of the result is the xor of bits 0..i: set from an opening quote up to the byte before
// its closing quote.
inline std::uint64_t prefixXorShifts(std::uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

inline unsigned lowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}

// Whether each escaped byte (bit set in `escaped`, relative to `block`) begins a valid escape.
// Escapes are rare, so they are looked at one by one; a \u reads its four digits up to `limit`.
inline bool escapesValid(std::uint64_t escaped, const char* block, const char* limit) {
  for (; escaped != 0; escaped &= escaped - 1) {
    if (!escapeStop(block + lowestBit(escaped), limit).Whole) return false;
  }
  return true;
}

// Bytes escaped by the last backslash of a run of odd length; the escaped backslashes inside a
// run are left out, as they are valid escapes and never quotes. `carry` holds bit 0 when the
// previous block's last run escapes this block's first byte, and receives the same for the next.
// Adding a run's first bit to the run carries it to the byte after the run; the run's length is
// odd when that byte and the first have positions of different parity.
inline std::uint64_t escapedBytes(std::uint64_t backslash, std::uint64_t& carry) {
  const std::uint64_t escaped = carry;
  const std::uint64_t runs = backslash & ~carry;  // an escaped first byte escapes nothing
  const std::uint64_t starts = runs & ~(runs << 1);
  const std::uint64_t afterEven = (runs + (starts & kEvenBits)) & ~runs;
  std::uint64_t sumOdd;
  carry = __builtin_add_overflow(runs, starts & ~kEvenBits, &sumOdd) ? 1 : 0;
  const std::uint64_t afterOdd = sumOdd & ~runs;
  return escaped | (afterEven & ~kEvenBits) | (afterOdd & kEvenBits);
}

// The classes of a block as four 16-byte parts, for instruction sets with 16-byte vectors. Isa
// provides classify16(const char*), whose Part holds a byte mask per class, and maskOf, which
// folds four byte masks to the block's bits.
template <class Isa>
void classifyBy16(const char* p, BlockClasses& c) {
  const auto a = Isa::classify16(p);
  const auto b = Isa::classify16(p + 16);
  const auto d = Isa::classify16(p + 32);
  const auto e = Isa::classify16(p + 48);
  c.Quote = Isa::maskOf(a.Quote, b.Quote, d.Quote, e.Quote);
  c.Backslash = Isa::maskOf(a.Backslash, b.Backslash, d.Backslash, e.Backslash);
  c.Operator = Isa::maskOf(a.Operator, b.Operator, d.Operator, e.Operator);
  c.Blank = Isa::maskOf(a.Blank, b.Blank, d.Blank, e.Blank);
  c.Control = Isa::maskOf(a.Control, b.Control, d.Control, e.Control);
  c.High = Isa::maskOf(a.High, b.High, d.High, e.High);
}

// Indexes `blocks` whole 64-byte blocks at `p` into two masks each. Isa provides
// classify(const char*, BlockClasses&) and prefixXor.
template <class Isa>
void indexBlocks(const char* p, std::size_t blocks, const char* limit, IndexCarry& carry,
                 std::uint64_t* masks) {
  // The carries live in registers across the loop.
  std::uint64_t inStringCarry = carry.InString;
  std::uint64_t escapedCarry = carry.Escaped;
  std::uint64_t scalarCarry = carry.Scalar;
  std::uint64_t invalid = 0;
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    BlockClasses c;
    Isa::classify(p, c);
    std::uint64_t escaped = 0;
    if ((c.Backslash | escapedCarry) != 0) [[unlikely]] {
      escaped = escapedBytes(c.Backslash, escapedCarry);
      if (!escapesValid(escaped, p, limit)) invalid = 1;
    }
    // Quotes that open or close a string.
    const std::uint64_t quote = c.Quote & ~escaped;
    // From each opening quote up to the byte before its closing quote.
    const std::uint64_t inString = Isa::prefixXor(quote) ^ inStringCarry;
    inStringCarry = 0 - (inString >> 63);
    invalid |= c.Control & inString;
    // Bytes of numbers and literals, and anything else that stands outside the grammar's marks.
    const std::uint64_t scalar = ~(c.Blank | c.Operator | quote | inString);
    const std::uint64_t scalarStart = scalar & ~((scalar << 1) | scalarCarry);
    scalarCarry = scalar >> 63;
    masks[2 * b] = (c.Operator & ~inString) | quote | scalarStart;
    masks[2 * b + 1] = (c.Backslash | c.High) & inString;
  }
  carry.InString = inStringCarry;
  carry.Escaped = escapedCarry;
  carry.Scalar = scalarCarry;
  if (invalid != 0) carry.Malformed = true;
}

// The classifier of the portable path: one table lookup per byte.
struct ScalarIsa {
  static void classify(const char* p, BlockClasses& c) {
    c = {};
    for (int i = 0; i < 64; ++i) {
      const auto byte = static_cast<unsigned char>(p[i]);
      const std::uint64_t bit = std::uint64_t{1} << i;
      switch (byte) {
        case '"':
          c.Quote |= bit;
          break;
        case '\\':
          c.Backslash |= bit;
          break;
        case '{':
        case '}':
        case '[':
        case ']':
        case ':':
        case ',':
          c.Operator |= bit;
          break;
        case ' ':
          c.Blank |= bit;
          break;
        case '\t':
        case '\n':
        case '\r':
          c.Blank |= bit;
          c.Control |= bit;
          break;
        default:
          if (byte < 0x20) c.Control |= bit;
          if (byte >= 0x80) c.High |= bit;
      }
    }
  }
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
};

}  // namespace
}  // namespace jsonschema
