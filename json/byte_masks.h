// Three byte classes of a 64-byte window as bit masks, bit i for byte i, for the string decoder and
// the UTF-8 check: with the vector compare of the build's instruction set (SSE2 on x86-64, NEON on
// arm64, SIMD128 on wasm32 when enabled), or byte by byte without one.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace json {

struct ByteMasks {
  std::uint64_t Backslash;     // '\\'
  std::uint64_t High;          // 0x80 and above
  std::uint64_t Continuation;  // 0x80 to 0xBF
};

// The byte-at-a-time form: the whole work where there is no vector compare, and what a test holds
// the vector forms to.
inline ByteMasks byteMasksScalar(const char* p) {
  ByteMasks m{};
  for (unsigned i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\\') m.Backslash |= bit;
    if (c >= 0x80) m.High |= bit;
    if (c >= 0x80 && c <= 0xBF) m.Continuation |= bit;
  }
  return m;
}

inline ByteMasks byteMasks(const char* p) {
#if defined(__SSE2__)
  ByteMasks m{};
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const auto maskOf = [](__m128i bytes) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
    };
    m.Backslash |= maskOf(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))) << (16 * part);
    m.High |= maskOf(x) << (16 * part);  // the byte mask is each byte's top bit
    // 0x80 to 0xBF are the signed bytes below -64.
    m.Continuation |= maskOf(_mm_cmplt_epi8(x, _mm_set1_epi8(-64))) << (16 * part);
  }
  return m;
#elif defined(__aarch64__) && defined(__ARM_NEON)
  // NEON has no byte mask: each byte keeps its weight within its group of eight, and pairwise sums
  // add the groups of the four parts into bytes.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t backslash[4], high[4], continuation[4];
  for (unsigned part = 0; part < 4; ++part) {
    const uint8x16_t x = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p + 16 * part));
    backslash[part] = vandq_u8(vceqq_u8(x, vdupq_n_u8('\\')), weights);
    high[part] = vandq_u8(vcgeq_u8(x, vdupq_n_u8(0x80)), weights);
    continuation[part] =
        vandq_u8(vceqq_u8(vandq_u8(x, vdupq_n_u8(0xC0)), vdupq_n_u8(0x80)), weights);
  }
  const auto maskOf = [](const uint8x16_t* v) {
    const uint8x16_t sum =
        vpaddq_u8(vpaddq_u8(v[0], v[1]), vpaddq_u8(v[2], v[3]));  // eight bytes per part, then four
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(sum, sum)), 0);
  };
  return {maskOf(backslash), maskOf(high), maskOf(continuation)};
#elif defined(__wasm_simd128__)
  ByteMasks m{};
  for (unsigned part = 0; part < 4; ++part) {
    const v128_t x = wasm_v128_load(p + 16 * part);
    const auto maskOf = [](v128_t bytes) {
      return static_cast<std::uint64_t>(wasm_i8x16_bitmask(bytes));
    };
    m.Backslash |= maskOf(wasm_i8x16_eq(x, wasm_i8x16_splat('\\'))) << (16 * part);
    m.High |= maskOf(x) << (16 * part);
    m.Continuation |= maskOf(wasm_i8x16_lt(x, wasm_i8x16_splat(-64))) << (16 * part);
  }
  return m;
#else
  return byteMasksScalar(p);
#endif
}

}  // namespace json
