// The structural index with SSE2, which every x86-64 processor has: sixteen bytes per compare.
#include "json/index_paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "json/index_block.h"

namespace json {
namespace {

// Holds no state: indexBlocks takes it as a template argument, so its static members are bound at
// compile time.
struct SSE2Isa {
  static std::uint64_t maskOf(__m128i a, __m128i b, __m128i c, __m128i d) {
    // Each movemask yields 16 bits in an int. The casts to unsigned come before the shifts and the
    // widening: bit 15 of b shifted by 16 is 0x80000000, which as a negative int would sign-extend
    // and set bits 32 to 63.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(a)) |
                                      (static_cast<std::uint32_t>(_mm_movemask_epi8(b)) << 16)) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(c)) |
                                       (static_cast<std::uint32_t>(_mm_movemask_epi8(d)) << 16))
            << 32);
  }

  // Only the top bit of each byte counts in these masks, since maskOf reads them with movemask.
  struct Part {
    __m128i Quote, Backslash, Operator, Blank, Control, High;
  };

  static Part classify16(const char* p) {
    // The unaligned load lets p start at any address.
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // With bit 5 set, '[' and ']' fall on '{' and '}'.
    const __m128i folded = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i controlMax = _mm_set1_epi8(0x1F);
    Part part;
    part.Quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
    part.Backslash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
    // Only the brackets use the folded bytes. Folding for the other two would let control bytes
    // through: 0x1A would become ':' and 0x0C would become ','.
    part.Operator = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')),
                     _mm_cmpeq_epi8(folded, _mm_set1_epi8('}'))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(':')), _mm_cmpeq_epi8(x, _mm_set1_epi8(','))));
    // SSE2 has no byte shuffle for a table lookup, so each blank gets its own compare. Tab, line
    // feed and carriage return are also set in Control.
    part.Blank = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
    // A byte is below 0x20 when max(byte, 0x1F) == 0x1F, compared unsigned.
    part.Control = _mm_cmpeq_epi8(_mm_max_epu8(x, controlMax), controlMax);
    part.High = x;  // the mask of the bytes themselves is their top bits
    return part;
  }

  struct EscapePart {
    __m128i Short, U, Hex;
  };

  static EscapePart escapes16(const char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    // A hex digit is 0 to 9 above '0', or, with bit 5 set, 0 to 5 above 'a', compared unsigned:
    // min(d, 9) == d.
    const __m128i digit = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    // 'F' (0x46) folds to 0x66 and gives 5, which passes; 'G' gives 6 and fails. Bytes below the
    // base wrap to large values and fail too.
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    EscapePart part;
    part.Short =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(is('"'), is('\\')), _mm_or_si128(is('/'), is('b'))),
                     _mm_or_si128(_mm_or_si128(is('f'), is('n')), _mm_or_si128(is('r'), is('t'))));
    part.U = is('u');
    part.Hex = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit),
                            _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter));
    return part;
  }

  static void classify(const char* p, BlockClasses& c) { classifyBy16<SSE2Isa>(p, c); }
  static void classifyEscapes(const char* p, EscapeClasses& e) {
    classifyEscapesBy16<SSE2Isa>(p, e);
  }
  // Carry-less multiply is not part of SSE2, so this uses shifts.
  static std::uint64_t prefixXor(std::uint64_t bits) { return prefixXorShifts(bits); }
  static std::size_t writePositions(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
    return writePositionsSSE2(bits, base, out);
  }
};

void indexBlocksSSE2(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<SSE2Isa>(p, blocks, carry, out);
}

}  // namespace

// The extern declaration in the header gives this const external linkage.
const IndexBlocksFunction kIndexBlocksSSE2 = indexBlocksSSE2;

}  // namespace json

#else

namespace json {
// Null makes indexPathAvailable false, so fastestPath passes over this path and selectIndexPath
// refuses it.
const IndexBlocksFunction kIndexBlocksSSE2 = nullptr;
}  // namespace json

#endif
