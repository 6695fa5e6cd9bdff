// The bit logic of the structural index, shared by every instruction set: from six byte classes
// of a 64-byte block to the offsets of the bytes the reader visits. Each index_*.cc file includes
// this with its own classifier and compiler flags, so everything here has internal linkage: no
// function compiled for AVX2 may stand in for the one the SSE2 baseline calls.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// For each byte, the positions of its set bits, lowest first, then zeros; and their number. The
// vector paths write a block's offsets from it a byte of the mask at a time: eight each time,
// moving on by the count, with no branch whatever the number of entries. Written one by one, the
// offsets cost a branch per block that the processor mispredicts where blocks hold few entries
// and many by turns, as real documents do.
struct BitPositions {
  std::uint8_t At[256][8];
  std::uint8_t Count[256];
};
constexpr BitPositions kBitPositions = [] {
  BitPositions table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned count = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((byte >> bit) & 1) table.At[byte][count++] = static_cast<std::uint8_t>(bit);
    }
    table.Count[byte] = static_cast<std::uint8_t>(count);
  }
  return table;
}();

// The portable writer of a block's offsets: those of the bits of `bits`, each plus `base`, at
// `out`; returns how many. Eight are written whatever their number and eight more when there are
// more; the next block's offsets overwrite those past the last.
inline std::size_t writePositionsOneByOne(std::uint64_t bits, std::uint16_t base,
                                          std::uint16_t* out) {
  const auto count = static_cast<std::size_t>(std::popcount(bits));
  const auto write = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      // The top bit keeps the operand from being zero, which compilers branch on; the lowest set
      // bit below it is the same.
      out[i] = static_cast<std::uint16_t>(base + std::countr_zero(bits | (std::uint64_t{1} << 63)));
      bits &= bits - 1;
    }
  };
  write(0, 8);
  if (count > 8) {
    write(8, 16);
    if (count > 16) write(16, count);
  }
  return count;
}

#if defined(__SSE2__)
// The table writer with SSE2's sixteen-byte vectors, for the SSE2 and AVX2 paths.
inline std::size_t writePositionsSSE2(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
  std::uint16_t* const first = out;
  const __m128i zero = _mm_setzero_si128();
  const __m128i eight = _mm_set1_epi16(8);
  __m128i at = _mm_set1_epi16(static_cast<short>(base));
  for (unsigned k = 0; k < 8; ++k) {
    const auto byte = static_cast<std::uint8_t>(bits >> (8 * k));
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.At[byte]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(_mm_unpacklo_epi8(bytes, zero), at));
    out += kBitPositions.Count[byte];
    at = _mm_add_epi16(at, eight);
  }
  return static_cast<std::size_t>(out - first);
}
#endif

// A path's own writer of a block's offsets where it has one (writePositions), else the portable
// one.
template <class Isa>
std::size_t writePositionsBy(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
  if constexpr (requires { Isa::writePositions(bits, base, out); }) {
    return Isa::writePositions(bits, base, out);
  } else {
    return writePositionsOneByOne(bits, base, out);
  }
}

// Indexes `blocks` whole 64-byte blocks at `p`, at most kMaxIndexBlocks, into `out`. Isa
// provides classify(const char*, BlockClasses&), classifyEscapes(const char*, EscapeClasses&) and
// prefixXor, and may provide writePositions. The escapes are checked after the main loop, from a
// list of the blocks that have them (4 KiB on the stack): inside it, their vectors would take the
// registers that the loop keeps its constants in, and every block would reload those from the
// stack.
template <class Isa>
void indexBlocks(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  EscapeBlock kept[kMaxIndexBlocks];
  std::size_t keptCount = 0;
  const char* const start = p;
  // The carries live in registers across the loop.
  std::uint64_t inStringCarry = carry.InString;
  std::uint64_t escapedCarry = carry.Escaped;
  std::uint64_t scalarCarry = carry.Scalar;
  std::uint64_t invalid = 0;
  std::uint16_t* positions = out.Positions + out.Count;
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
    const std::uint64_t entries = (c.Operator & ~inString) | quote | scalarStart;
    // A block wholly inside a string, with no quote, has no entry. Such blocks come in runs (a
    // long text), so the branch is learnt, where one on an empty block would not be: blank
    // blocks come and go.
    if ((quote | ~inString) != 0) {
      positions += writePositionsBy<Isa>(entries, static_cast<std::uint16_t>(64 * b), positions);
    }
    out.Specials[b] = (c.Backslash | c.High) & inString;
  }
  out.Count = static_cast<std::size_t>(positions - out.Positions);
  if (keptCount != 0 || carry.HexDigits != 0) {
    invalid |= invalidEscapesOf<Isa>(start, blocks, kept, keptCount, carry.HexDigits);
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
