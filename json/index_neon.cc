// The structural index with NEON on arm64: sixteen bytes per compare, a table lookup for the
// blanks, and the byte masks folded to bits by weighted pairwise sums.
#include "json/index_paths.h"

#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>

#include "json/index_block.h"

namespace json {
namespace {

struct NEONIsa {
  // Four 16-byte masks (each byte 0 or 0xFF) to one bit per byte: each byte keeps its weight
  // within its group of eight, and three rounds of pairwise sums add the groups into bytes.
  static std::uint64_t maskOf(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t ab = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
    const uint8x16_t cd = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
    const uint8x16_t abcd = vpaddq_u8(ab, cd);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
  }

  struct Part {
    uint8x16_t Quote, Backslash, Operator, Blank, Control, High;
  };

  static Part classify16(const char* p) {
    const uint8x16_t x = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    // The blank with each low nibble, or a byte that no byte with that nibble equals: 0xFF, and
    // 0x00 under the nibble of 0xFF itself.
    const uint8x16_t blanks = {' ',  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, '\t', '\n', 0xFF, 0xFF, '\r', 0xFF, 0x00};
    const uint8x16_t folded = vorrq_u8(x, vdupq_n_u8(0x20));
    Part part;
    part.Quote = vceqq_u8(x, vdupq_n_u8('"'));
    part.Backslash = vceqq_u8(x, vdupq_n_u8('\\'));
    part.Operator =
        vorrq_u8(vorrq_u8(vceqq_u8(folded, vdupq_n_u8('{')), vceqq_u8(folded, vdupq_n_u8('}'))),
                 vorrq_u8(vceqq_u8(x, vdupq_n_u8(':')), vceqq_u8(x, vdupq_n_u8(','))));
    part.Blank = vceqq_u8(vqtbl1q_u8(blanks, vandq_u8(x, vdupq_n_u8(0x0F))), x);
    part.Control = vcltq_u8(x, vdupq_n_u8(0x20));
    part.High = vcgeq_u8(x, vdupq_n_u8(0x80));
    return part;
  }

  struct EscapePart {
    uint8x16_t Short, U, Hex;
  };

  static EscapePart escapes16(const char* p) {
    const uint8x16_t x = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    const auto is = [&x](std::uint8_t c) { return vceqq_u8(x, vdupq_n_u8(c)); };
    // A hex digit is 0 to 9 above '0', or, with bit 5 set, 0 to 5 above 'a', compared unsigned.
    const uint8x16_t digit = vsubq_u8(x, vdupq_n_u8('0'));
    const uint8x16_t letter = vsubq_u8(vorrq_u8(x, vdupq_n_u8(0x20)), vdupq_n_u8('a'));
    EscapePart part;
    part.Short = vorrq_u8(vorrq_u8(vorrq_u8(is('"'), is('\\')), vorrq_u8(is('/'), is('b'))),
                          vorrq_u8(vorrq_u8(is('f'), is('n')), vorrq_u8(is('r'), is('t'))));
    part.U = is('u');
    part.Hex = vorrq_u8(vcleq_u8(digit, vdupq_n_u8(9)), vcleq_u8(letter, vdupq_n_u8(5)));
    return part;
  }

  static void classify(const char* p, BlockClasses& c) { classifyBy16<NEONIsa>(p, c); }
  static void classifyEscapes(const char* p, EscapeClasses& e) {
    classifyEscapesBy16<NEONIsa>(p, e);
  }
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
  // The offsets from the table, eight at a time, widened to 16 bits.
  static std::size_t writePositions(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
    std::uint16_t* const first = out;
    const uint16x8_t eight = vdupq_n_u16(8);
    uint16x8_t at = vdupq_n_u16(base);
    for (unsigned k = 0; k < 8; ++k) {
      const auto byte = static_cast<std::uint8_t>(bits >> (8 * k));
      vst1q_u16(out, vaddq_u16(vmovl_u8(vld1_u8(kBitPositions.At[byte])), at));
      out += kBitPositions.Count[byte];
      at = vaddq_u16(at, eight);
    }
    return static_cast<std::size_t>(out - first);
  }
};

void indexBlocksNEON(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<NEONIsa>(p, blocks, carry, out);
}

}  // namespace

const IndexBlocksFunction kIndexBlocksNEON = indexBlocksNEON;

}  // namespace json

#else

namespace json {
const IndexBlocksFunction kIndexBlocksNEON = nullptr;
}  // namespace json

#endif
