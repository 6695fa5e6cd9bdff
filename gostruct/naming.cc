// The naming rules: byte-wise, ASCII-only upper-casing, no decoding.
#include "gostruct/naming.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"

namespace gostruct {
namespace {

using base::upperASCII;

bool isHashSlash(std::string_view text, std::size_t at) {
  return text[at] == '#' && at + 1 < text.size() && text[at + 1] == '/';
}

// `reference` with every "#/" removed. The scan resumes behind each removed pair, so a pair that
// a removal joins together stays.
std::string removeHashSlashes(std::string_view reference) {
  std::string rest;
  rest.reserve(reference.size());
  for (std::size_t at = 0; at < reference.size();) {
    if (isHashSlash(reference, at)) {
      at += 2;
      continue;
    }
    rest += reference[at++];
  }
  return rest;
}

// The offsets of the "_" bytes of `word` as the top bit of each such byte, exactly: no carry
// crosses a byte, so the lowest address marked is the first "_".
constexpr std::uint64_t underscoresOf(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ 0x5F5F5F5F5F5F5F5Full;  // zero where the byte is "_"
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The number of bytes before the first marked one, at the lowest address.
std::size_t bytesBeforeMark(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

}  // namespace

// Eight bytes a step: each step stores the whole word and keeps the bytes before its first "_",
// so keys with a "_" or two (field_1) cost about what keys without one do. A key without any
// ends in one word that overlaps those before. Nothing past the key is read, where the next cache
// line, not fetched yet, may begin; the stores stay within the s.size() bytes of room.
std::size_t writeWithoutUnderscores(std::string_view s, char* out) {
  const char* const in = s.data();
  const std::size_t n = s.size();
  std::size_t from = 0;
  std::size_t length = 0;
  while (from + 8 <= n) {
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
  if (from < n && length == from && n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in + n - 8, 8);
    if (underscoresOf(word) == 0) {
      std::memcpy(out + n - 8, &word, 8);
      return n;
    }
  }
  for (; from < n; ++from) {
    if (in[from] != '_') out[length++] = in[from];
  }
  return length;
}

std::string capitaliseFirstLetter(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = upperASCII(out[0]);
  return out;
}

std::size_t writeGolangName(std::string_view s, char* out) {
  const std::size_t length = writeWithoutUnderscores(s, out);
  if (length > 0) out[0] = upperASCII(out[0]);
  return length;
}

std::string getGolangName(std::string_view s) {
  std::string out(s.size(), '\0');
  out.resize(writeGolangName(s, out.data()));
  return out;
}

std::string_view writeStructName(std::string_view reference, char* out) {
  // Only the last segment counts: a surviving "/" starts the output over. "_" never belongs to a
  // "#/" or a "/", so it can be dropped while the removal scan runs on the original bytes.
  std::size_t length = 0;
  for (std::size_t at = 0; at < reference.size();) {
    if (isHashSlash(reference, at)) {
      at += 2;
      continue;
    }
    char c = reference[at++];
    if (c == '/') {
      length = 0;
    } else if (c != '_') {
      out[length++] = c;
    }
  }
  if (length == 0) return kRootName;
  out[0] = upperASCII(out[0]);
  return {out, length};
}

std::string getStructName(std::string_view reference, int n) {
  if (n == 1) {
    std::string out(reference.size(), '\0');
    const std::string_view name = writeStructName(reference, out.data());
    if (name.data() != out.data()) return std::string(name);
    out.resize(name.size());
    return out;
  }
  if (n <= 0) return std::string(kRootName);
  const std::string rest = removeHashSlashes(reference);
  // Walk back over n - 1 separators to where the last n segments begin.
  std::size_t begin = rest.size();
  for (int separators = 0; begin > 0; --begin) {
    if (rest[begin - 1] == '/' && ++separators == n) break;
  }
  std::string joined;
  joined.reserve(rest.size() - begin);
  std::string_view tail = std::string_view(rest).substr(begin);
  for (;;) {
    std::size_t slash = tail.find('/');
    std::string_view segment = tail.substr(0, slash);
    std::size_t at = joined.size();
    joined.resize(at + segment.size());
    joined.resize(at + writeGolangName(segment, joined.data() + at));
    if (slash == std::string_view::npos) break;
    tail.remove_prefix(slash + 1);
  }
  if (joined.empty()) return std::string(kRootName);
  return joined;
}

}  // namespace gostruct
