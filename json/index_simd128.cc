// The structural index with WebAssembly SIMD128: sixteen bytes per compare, a swizzle for the
// blanks, and each byte mask's top bits gathered by bitmask.
#include "json/index_paths.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "json/index_block.h"

namespace json {
namespace {

struct SIMD128Isa {
  static std::uint64_t maskOf(v128_t a, v128_t b, v128_t c, v128_t d) {
    return static_cast<std::uint64_t>(wasm_i8x16_bitmask(a)) |
           (static_cast<std::uint64_t>(wasm_i8x16_bitmask(b)) << 16) |
           (static_cast<std::uint64_t>(wasm_i8x16_bitmask(c)) << 32) |
           (static_cast<std::uint64_t>(wasm_i8x16_bitmask(d)) << 48);
  }

  struct Part {
    v128_t Quote, Backslash, Operator, Blank, Control, High;
  };

  static Part classify16(const char* p) {
    const v128_t x = wasm_v128_load(p);
    // The blank with each low nibble, or a byte that no byte with that nibble equals: 0xFF, and
    // 0x00 under the nibble of 0xFF itself.
    const v128_t blanks = wasm_u8x16_const(' ', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           '\t', '\n', 0xFF, 0xFF, '\r', 0xFF, 0x00);
    // With bit 5 set, '[' and ']' fall on '{' and '}'.
    const v128_t folded = wasm_v128_or(x, wasm_u8x16_splat(0x20));
    Part part;
    part.Quote = wasm_i8x16_eq(x, wasm_u8x16_splat('"'));
    part.Backslash = wasm_i8x16_eq(x, wasm_u8x16_splat('\\'));
    part.Operator = wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(folded, wasm_u8x16_splat('{')),
                                              wasm_i8x16_eq(folded, wasm_u8x16_splat('}'))),
                                 wasm_v128_or(wasm_i8x16_eq(x, wasm_u8x16_splat(':')),
                                              wasm_i8x16_eq(x, wasm_u8x16_splat(','))));
    part.Blank =
        wasm_i8x16_eq(wasm_i8x16_swizzle(blanks, wasm_v128_and(x, wasm_u8x16_splat(0x0F))), x);
    part.Control = wasm_u8x16_lt(x, wasm_u8x16_splat(0x20));
    part.High = x;  // bitmask takes each byte's top bit, which marks 0x80 and more
    return part;
  }

  struct EscapePart {
    v128_t Short, U, Hex;
  };

  static EscapePart escapes16(const char* p) {
    const v128_t x = wasm_v128_load(p);
    const auto is = [&x](std::uint8_t c) { return wasm_i8x16_eq(x, wasm_u8x16_splat(c)); };
    // A hex digit is 0 to 9 above '0', or, with bit 5 set, 0 to 5 above 'a', compared unsigned.
    const v128_t digit = wasm_i8x16_sub(x, wasm_u8x16_splat('0'));
    const v128_t letter =
        wasm_i8x16_sub(wasm_v128_or(x, wasm_u8x16_splat(0x20)), wasm_u8x16_splat('a'));
    EscapePart part;
    part.Short =
        wasm_v128_or(wasm_v128_or(wasm_v128_or(is('"'), is('\\')), wasm_v128_or(is('/'), is('b'))),
                     wasm_v128_or(wasm_v128_or(is('f'), is('n')), wasm_v128_or(is('r'), is('t'))));
    part.U = is('u');
    part.Hex = wasm_v128_or(wasm_u8x16_le(digit, wasm_u8x16_splat(9)),
                            wasm_u8x16_le(letter, wasm_u8x16_splat(5)));
    return part;
  }

  static void classify(const char* p, BlockClasses& c) { classifyBy16<SIMD128Isa>(p, c); }
  static void classifyEscapes(const char* p, EscapeClasses& e) {
    classifyEscapesBy16<SIMD128Isa>(p, e);
  }
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
  // The offsets from the table, eight at a time, widened to 16 bits.
  static std::size_t writePositions(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
    std::uint16_t* const first = out;
    const v128_t eight = wasm_i16x8_splat(8);
    v128_t at = wasm_i16x8_splat(static_cast<std::int16_t>(base));
    for (unsigned k = 0; k < 8; ++k) {
      const auto byte = static_cast<std::uint8_t>(bits >> (8 * k));
      const v128_t bytes = wasm_v128_load64_zero(kBitPositions.At[byte]);
      wasm_v128_store(out, wasm_i16x8_add(wasm_u16x8_extend_low_u8x16(bytes), at));
      out += kBitPositions.Count[byte];
      at = wasm_i16x8_add(at, eight);
    }
    return static_cast<std::size_t>(out - first);
  }
};

void indexBlocksSIMD128(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<SIMD128Isa>(p, blocks, carry, out);
}

}  // namespace

const IndexBlocksFunction kIndexBlocksSIMD128 = indexBlocksSIMD128;

}  // namespace json

#else

namespace json {
const IndexBlocksFunction kIndexBlocksSIMD128 = nullptr;
}  // namespace json

#endif
