// The Go name of a property key: the key without any "_", its first byte upper-cased when it is
// an ASCII lower-case letter. Every Go name the tool writes, compares or checks comes from here.
// It is inline because field order derives the names eight bytes at a time, by the million.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/ascii.h"

namespace gostruct {
namespace go_name_detail {

// The "_" bytes of `word`, each as its top bit, exactly: no carry crosses a byte, so the lowest
// address marked is the first "_".
constexpr std::uint64_t underscoresOf(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ 0x5F5F5F5F5F5F5F5Full;  // zero where the byte is "_"
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The number of bytes before the first marked one, at the lowest address.
inline std::size_t bytesBeforeMark(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

// The key's bytes from `at` on without "_", to `out`, which has room for `limit` bytes; see
// writeGoNamePart. kRoomForTheRest says that the room holds the rest of the key, as it does for a
// whole name: then only the key's end stops the copy, and the room is not looked at.
//
// Eight bytes a step: each step stores the whole word and keeps the bytes before its first "_",
// so keys with a "_" or two (field_1) cost about what keys without one do. A rest without any
// ends in one word that overlaps those before. Nothing past the key is read, where the next cache
// line, not fetched yet, may begin; the stores stay within the room.
template <bool kRoomForTheRest>
[[gnu::always_inline]] inline std::pair<std::size_t, std::size_t> withoutUnderscores(
    std::string_view key, std::size_t at, std::size_t limit, char* out) {
  const char* const in = key.data();
  const std::size_t n = key.size();
  const auto roomFor = [&](std::size_t length, std::size_t more) {
    return kRoomForTheRest || length + more <= limit;
  };
  std::size_t from = at;
  std::size_t length = 0;
  while (from + 8 <= n && roomFor(length, 8)) {
    std::uint64_t word;
    std::memcpy(&word, in + from, 8);
    std::memcpy(out + length, &word, 8);
    const std::uint64_t marks = underscoresOf(word);
    if (marks == 0) {
      length += 8;
      from += 8;
    } else {
      const std::size_t kept = bytesBeforeMark(marks);
      length += kept;
      from += kept + 1;
    }
  }
  if (kRoomForTheRest && from < n && length == from - at && n - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in + n - 8, 8);
    if (underscoresOf(word) == 0) {
      std::memcpy(out + (n - 8 - at), &word, 8);
      return {n - at, n};
    }
  }
  for (; from < n && roomFor(length, 1); ++from) {
    if (in[from] != '_') out[length++] = in[from];
  }
  return {length, from};
}

}  // namespace go_name_detail

// What one call of writeGoNamePart wrote, and the key offset it reached.
struct GoNamePart {
  std::size_t Length;
  std::size_t Next;
};

// Writes the Go name of `key` from key offset `at` on to `out`, until `limit` bytes are written or
// the key ends, and returns how many it wrote and the key offset after the last byte it took. The
// first byte written is upper-cased when `first` says that no byte of the name came before it.
// The whole name is one call from 0 with room for the key's size; a name in parts is calls that
// each go on from the Next of the one before. A call that writes less than `limit` has reached
// the end of the key. The room past the bytes written may be overwritten.
[[gnu::always_inline]] inline GoNamePart writeGoNamePart(std::string_view key, std::size_t at,
                                                         std::size_t limit, bool first, char* out) {
  // Pieces of a word, field order's, need the room's bound whatever is left, and one path keeps
  // them small.
  const bool roomForTheRest = limit > 8 && key.size() - at <= limit;
  const auto [length, next] = roomForTheRest
                                  ? go_name_detail::withoutUnderscores<true>(key, at, limit, out)
                                  : go_name_detail::withoutUnderscores<false>(key, at, limit, out);
  if (first && length > 0) out[0] = base::upperASCII(out[0]);
  return {length, next};
}

}  // namespace gostruct
