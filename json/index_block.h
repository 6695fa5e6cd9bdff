// The bit logic of the structural index, shared by every instruction set: from six byte classes
// of a 64-byte block to the mask of the bytes the reader visits. Each index_*.cc file includes this
// with its own classifier and compiler flags, so everything here has internal linkage: no function
// compiled for AVX2 may stand in for the one the SSE2 baseline calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "json/grammar.h"
#include "json/index_paths.h"

namespace json {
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

// One bit per byte of a 64-byte block for what may follow a backslash, classified only in
// blocks that hold an escape.
struct EscapeClasses {
  std::uint64_t Short;  // the letter of a two-byte escape: " \ / b f n r t
  std::uint64_t U;      // 'u'
  std::uint64_t Hex;    // a hex digit
};

// The escaped bytes (`escaped`) that begin no escape, and the four bytes after each \u that are
// no hex digits: all escapes of a block at once, without a branch per escape, which escaped
// texts would mispredict. `hexCarry` brings the digits that the previous block's last \u escapes
// left to this block, and takes this block's on to the next.
inline std::uint64_t invalidEscapes(std::uint64_t escaped, const EscapeClasses& e,
                                    std::uint64_t& hexCarry) {
  const std::uint64_t u = escaped & e.U;
  const std::uint64_t digits = (u << 1) | (u << 2) | (u << 3) | (u << 4) | hexCarry;
  hexCarry = (u >> 63) | (u >> 62) | (u >> 61) | (u >> 60);
  return (escaped & ~(e.Short | e.U)) | (digits & ~e.Hex);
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

// The escape classes of a block as four 16-byte parts, as classifyBy16 does. Isa provides
// escapes16(const char*), whose EscapePart holds a byte mask per class.
template <class Isa>
void classifyEscapesBy16(const char* p, EscapeClasses& e) {
  const auto a = Isa::escapes16(p);
  const auto b = Isa::escapes16(p + 16);
  const auto d = Isa::escapes16(p + 32);
  const auto f = Isa::escapes16(p + 48);
  e.Short = Isa::maskOf(a.Short, b.Short, d.Short, f.Short);
  e.U = Isa::maskOf(a.U, b.U, d.U, f.U);
  e.Hex = Isa::maskOf(a.Hex, b.Hex, d.Hex, f.Hex);
}

// Blocks with a backslash, kept by the main loop for the escape check after it.
struct EscapeBlock {
  std::uint64_t Escaped;  // the escaped bytes
  std::uint32_t Block;    // the block's number in its batch
};

// The escapes of `count` blocks at `p`, `kept` those with escaped bytes, that are invalid; a
// block left out after a \u near the end of its predecessor is checked for the digits alone.
template <class Isa>
std::uint64_t invalidEscapesOf(const char* p, std::size_t count, const EscapeBlock* kept,
                               std::size_t keptCount, std::uint64_t& hexCarry) {
  std::uint64_t invalid = 0;
  std::size_t next = 0;  // the block after the last one checked
  const auto check = [&](std::size_t block, std::uint64_t escaped) {
    EscapeClasses e;
    Isa::classifyEscapes(p + 64 * block, e);
    invalid |= invalidEscapes(escaped, e, hexCarry);
    next = block + 1;
  };
  for (std::size_t i = 0; i < keptCount; ++i) {
    if (hexCarry != 0 && kept[i].Block != next) check(next, 0);
    check(kept[i].Block, kept[i].Escaped);
  }
  if (hexCarry != 0 && next < count) check(next, 0);
  return invalid;
}

// Blocks per batch, so that the list of those with escapes stays small on the stack (4 KiB).
constexpr std::size_t kBatchBlocks = 256;

// Indexes up to kBatchBlocks whole 64-byte blocks at `p` into two masks each. The escapes are
// checked after the main loop, from a list of the blocks that have them: inside it, their vectors
// would take the registers that the loop keeps its constants in, and every block would reload
// those from the stack.
template <class Isa>
void indexBatch(const char* p, std::size_t blocks, IndexCarry& carry, std::uint64_t* masks) {
  EscapeBlock kept[kBatchBlocks];
  std::size_t keptCount = 0;
  const char* const start = p;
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
      kept[keptCount++] = {escaped, static_cast<std::uint32_t>(b)};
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
  if (keptCount != 0 || carry.HexDigits != 0) {
    invalid |= invalidEscapesOf<Isa>(start, blocks, kept, keptCount, carry.HexDigits);
  }
  carry.InString = inStringCarry;
  carry.Escaped = escapedCarry;
  carry.Scalar = scalarCarry;
  if (invalid != 0) carry.Malformed = true;
}

// Indexes `blocks` whole 64-byte blocks at `p` into two masks each. Isa provides
// classify(const char*, BlockClasses&), classifyEscapes(const char*, EscapeClasses&) and
// prefixXor.
template <class Isa>
void indexBlocks(const char* p, std::size_t blocks, IndexCarry& carry, std::uint64_t* masks) {
  for (std::size_t done = 0; done < blocks; done += kBatchBlocks) {
    const std::size_t left = blocks - done;
    indexBatch<Isa>(p + 64 * done, left < kBatchBlocks ? left : kBatchBlocks, carry,
                    masks + 2 * done);
  }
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
  // With the token rules' own tables, so that the other paths are held to them.
  static void classifyEscapes(const char* p, EscapeClasses& e) {
    e = {};
    for (int i = 0; i < 64; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (kShortEscape[static_cast<unsigned char>(p[i])]) e.Short |= bit;
      if (p[i] == 'u') e.U |= bit;
      if (isHexDigit(p[i])) e.Hex |= bit;
    }
  }
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
};

}  // namespace
}  // namespace json
