// The bytes that a text standing bare in the Go source must be checked for, found sixteen at a
// time: control bytes, 0x7F, quotes of the three kinds, the backslash, ';' and '/'.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace schemastruct {

constexpr bool isNameByteToCheck(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\'' || byte == '`' ||
         byte == '\\' || byte == ';' || byte == '/';
}

// Whether `text` holds none of those bytes, one byte at a time.
inline bool clearOfNameBytesScalar(std::string_view text) {
  for (const char c : text) {
    if (isNameByteToCheck(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The same, sixteen bytes at a time where the processor has SSE2. Long texts, a property name of
// megabytes among them, are most of a check's bytes.
inline bool clearOfNameBytes(std::string_view text) {
#if defined(__SSE2__)
  const char* p = text.data();
  std::size_t left = text.size();
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  __m128i seen = _mm_setzero_si128();
  for (; left >= 16; p += 16, left -= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned: a byte is at most 0x1F when its minimum with 0x1F is itself.
    __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    for (const char c : {'\x7F', '"', '\'', '`', '\\', ';', '/'}) {
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    }
    seen = _mm_or_si128(seen, hit);
  }
  if (_mm_movemask_epi8(seen) != 0) return false;
  return clearOfNameBytesScalar({p, left});
#else
  return clearOfNameBytesScalar(text);
#endif
}

}  // namespace schemastruct
