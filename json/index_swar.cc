// The structural index over 64-bit words (SWAR): eight bytes per compare in a general register,
// with no branch per byte; for builds without vector instructions (wasm32 without SIMD128, and
// so its translations to other languages). Each compare leaves a byte's top bit set where the
// byte matches, exactly (no borrow crosses bytes); a multiply gathers the eight top bits.
#include <array>
#include <cstring>

#include "json/index_block.h"
#include "json/index_paths.h"

namespace json {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kLanes16 = 0x0001000100010001ull;

// kBitPositions with 16-bit entries, to add to in place.
constexpr auto kBitPositions16 = [] {
  std::array<std::array<std::uint16_t, 8>, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    for (std::size_t i = 0; i < 8; ++i) table[byte][i] = kBitPositions.At[byte][i];
  }
  return table;
}();

inline std::uint64_t load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

// Byte compares on t, the word's low seven bits per byte: (t ^ c) + 0x7F sets a byte's top bit
// exactly when its low bits differ from c (no carry leaves a byte), so the AND of such sums over
// several c keeps the top bit clear where any of them matches; a byte with its own top bit set
// (w) matches none of the ASCII bytes compared.
inline std::uint64_t differs(std::uint64_t t, unsigned char c) { return (t ^ (kOnes * c)) + kLow7; }
inline std::uint64_t matches(std::uint64_t sums, std::uint64_t w) { return ~(sums | w) & kHigh; }
// The eight top bits of m (bytes 0..7) as bits 0..7.
inline std::uint64_t gather(std::uint64_t m) { return ((m >> 7) * 0x0102040810204080ull) >> 56; }

struct SWARIsa {
  static void classify(const char* p, BlockClasses& c) {
    c = {};
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t w = load64(p + 8 * i);
      const std::uint64_t t = w & kLow7;
      const std::uint64_t lower = t | (kOnes * 0x20);  // '[' as '{', ']' as '}'
      const std::uint64_t op =
          matches(differs(lower, '{') & differs(lower, '}') & differs(t, ':') & differs(t, ','), w);
      const std::uint64_t blank =
          matches(differs(t, ' ') & differs(t, '\t') & differs(t, '\n') & differs(t, '\r'), w);
      // Below 0x20: the low bits plus 0x60 stay below 0x80.
      const std::uint64_t control = matches(t + kOnes * 0x60, w);
      const int shift = 8 * i;
      c.Quote |= gather(matches(differs(t, '"'), w)) << shift;
      c.Backslash |= gather(matches(differs(t, '\\'), w)) << shift;
      c.Operator |= gather(op) << shift;
      c.Blank |= gather(blank) << shift;
      c.Control |= gather(control) << shift;
      c.High |= gather(w & kHigh) << shift;
    }
  }
  // Only blocks with a backslash get here: the portable path's own tables.
  static void classifyEscapes(const char* p, EscapeClasses& e) { ScalarIsa::classifyEscapes(p, e); }
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
  // The offsets from the table, eight at a time: each half as four 16-bit lanes of one word, the
  // base added to all four at once (no lane carries: an offset stays below 2^14).
  static std::size_t writePositions(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
    std::uint16_t* const first = out;
    std::uint64_t at = base * kLanes16;
    for (unsigned k = 0; k < 8; ++k, at += 8 * kLanes16) {
      const auto byte = static_cast<std::uint8_t>(bits >> (8 * k));
      const std::uint16_t* const offsets = kBitPositions16[byte].data();
      std::uint64_t low, high;
      std::memcpy(&low, offsets, 8);
      std::memcpy(&high, offsets + 4, 8);
      low += at;
      high += at;
      std::memcpy(out, &low, 8);
      std::memcpy(out + 4, &high, 8);
      out += kBitPositions.Count[byte];
    }
    return static_cast<std::size_t>(out - first);
  }
};

void indexBlocksSWAR(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<SWARIsa>(p, blocks, carry, out);
}

}  // namespace

const IndexBlocksFunction kIndexBlocksSWAR = indexBlocksSWAR;

}  // namespace json
