// The structural index with AVX2, chosen at run time: 32 bytes per compare, table lookups for
// the blanks and operators and a carry-less multiply for the string ranges. CMake compiles this
// file alone with -mavx2 -mpclmul where the compiler takes them. Not on Windows, where GCC keeps
// the stack aligned to 16 bytes only and may spill 32-byte vectors there with aligned moves.
#include "json/index_paths.h"

#if defined(__AVX2__) && defined(__PCLMUL__) && !defined(_WIN32)
#include <immintrin.h>

#include "json/index_block.h"

namespace json {
namespace {

struct AVX2Isa {
  static std::uint64_t maskOf(__m256i low, __m256i high) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high)))
            << 32);
  }

  struct Part {
    __m256i Quote, Backslash, Operator, Blank, ControlOrHigh, Bytes;
  };

  static Part classify32(const char* p) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // The blank with each low nibble, or 0xFF, which no byte looked up under that nibble equals
    // (bytes of 0x80 and more look up 0).
    const __m256i blanks =
        _mm256_setr_epi8(' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1,  //
                         ' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1);
    // The operator with each low nibble, with bit 5 set, or 0, which no byte with bit 5 set
    // equals. With bit 5 set, '[' and ']' fall on '{' and '}', and so do two control bytes on ','
    // and ':', which classify takes out again.
    const __m256i operators =
        _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ':', '{', ',', '}', 0, 0,  //
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ':', '{', ',', '}', 0, 0);
    const __m256i space = _mm256_set1_epi8(0x20);
    Part part;
    part.Quote = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('"'));
    part.Backslash = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\\'));
    part.Operator = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(operators, x), _mm256_or_si256(x, space));
    part.Blank = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(blanks, x), x);
    // Compared signed, the bytes of 0x80 and more are below 0x20 too.
    part.ControlOrHigh = _mm256_cmpgt_epi8(space, x);
    part.Bytes = x;  // the mask of the bytes themselves is their top bits
    return part;
  }

  static void classify(const char* p, BlockClasses& c) {
    const Part low = classify32(p);
    const Part high = classify32(p + 32);
    c.Quote = maskOf(low.Quote, high.Quote);
    c.Backslash = maskOf(low.Backslash, high.Backslash);
    c.High = maskOf(low.Bytes, high.Bytes);
    c.Control = maskOf(low.ControlOrHigh, high.ControlOrHigh) & ~c.High;
    c.Operator = maskOf(low.Operator, high.Operator) & ~c.Control;
    c.Blank = maskOf(low.Blank, high.Blank);
  }

  struct EscapePart {
    __m256i Short, U, Hex;
  };

  static EscapePart escapes32(const char* p) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto is = [&x](char c) { return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(c)); };
    // A hex digit is 0 to 9 above '0', or, with bit 5 set, 0 to 5 above 'a', compared unsigned:
    // min(d, 9) == d.
    const __m256i digit = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
    const __m256i letter =
        _mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    EscapePart part;
    part.Short = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(is('"'), is('\\')), _mm256_or_si256(is('/'), is('b'))),
        _mm256_or_si256(_mm256_or_si256(is('f'), is('n')), _mm256_or_si256(is('r'), is('t'))));
    part.U = is('u');
    part.Hex =
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit),
                        _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(5)), letter));
    return part;
  }

  static void classifyEscapes(const char* p, EscapeClasses& e) {
    const EscapePart low = escapes32(p);
    const EscapePart high = escapes32(p + 32);
    e.Short = maskOf(low.Short, high.Short);
    e.U = maskOf(low.U, high.U);
    e.Hex = maskOf(low.Hex, high.Hex);
  }

  // Multiplying by all ones without carries xors every bit into all the bits above it.
  static std::uint64_t prefixXor(std::uint64_t bits) {
    const __m128i product =
        _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
  }

  static std::size_t writePositions(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
    return writePositionsSSE2(bits, base, out);
  }
};

void indexBlocksAVX2(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<AVX2Isa>(p, blocks, carry, out);
}

}  // namespace

const IndexBlocksFunction kIndexBlocksAVX2 = indexBlocksAVX2;

}  // namespace json

#else

namespace json {
const IndexBlocksFunction kIndexBlocksAVX2 = nullptr;
}  // namespace json

#endif
