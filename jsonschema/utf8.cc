// UTF-8 checks and the decoding of escapes.
#include "jsonschema/utf8.h"

#include <cstdint>
#include <cstring>

#include "jsonschema/char_class.h"

namespace jsonschema {
namespace {

// U+FFFD in UTF-8; putReplacement copies these three bytes and leaves out the terminating zero.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Writes one to four bytes and returns the position behind them: 0x20AC becomes E2 82 AC.
// Surrogates are not rejected here, so decodeString sorts them out first.
char* putCodePoint(std::uint32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

char* putReplacement(char* out) {
  std::memcpy(out, kReplacement, 3);
  return out + 3;
}

// Reads four bytes without checking bounds or digits; the first digit is the most significant, so
// "00e9" gives 0xE9.
std::uint32_t hex4(const char* p) {
  return std::uint32_t{kHexValue[byteOf(p[0])]} << 12 |
         std::uint32_t{kHexValue[byteOf(p[1])]} << 8 | std::uint32_t{kHexValue[byteOf(p[2])]} << 4 |
         std::uint32_t{kHexValue[byteOf(p[3])]};
}

bool isContinuation(unsigned c, unsigned low = 0x80, unsigned high = 0xBF) {
  return c >= low && c <= high;
}

}  // namespace

// Returns 0 for empty, ill-formed or cut-off input. Past the end `at` yields 0, which is no
// continuation byte, so a truncated sequence fails without a length check of its own.
std::size_t wellFormedSequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto at = [&](std::size_t i) -> unsigned char { return i < s.size() ? byteOf(s[i]) : 0; };
  unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so they end at the final return 0, as stray
  // continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) return isContinuation(at(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 excludes overlong forms, ED the surrogates.
    unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return isContinuation(at(1), low, high) && isContinuation(at(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 with a second byte below 0x90 would be overlong; F4 with one above 0x8F would pass
    // U+10FFFF.
    unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return isContinuation(at(1), low, high) && isContinuation(at(2)) && isContinuation(at(3)) ? 4
                                                                                              : 0;
  }
  return 0;
}

bool isWellFormedUTF8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (byteOf(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = wellFormedSequenceLength(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Escapes in `raw` must be complete, since the bytes after a backslash are read unchecked. `out`
// needs up to three times the size of `raw`: an ill-formed byte grows to three, while well-formed
// text never grows.
std::size_t decodeString(std::string_view raw, char* const out) {
  const char* p = raw.data();
  const char* end = p + raw.size();
  char* to = out;
  while (p < end) {
    unsigned char c = byteOf(*p);
    if (c == '\\') {
      char e = p[1];
      p += 2;
      switch (e) {
        case 'b':
          *to++ = '\b';
          break;
        case 'f':
          *to++ = '\f';
          break;
        case 'n':
          *to++ = '\n';
          break;
        case 'r':
          *to++ = '\r';
          break;
        case 't':
          *to++ = '\t';
          break;
        case 'u': {
          std::uint32_t cp = hex4(p);
          p += 4;
          if (cp >= 0xD800 && cp <= 0xDBFF && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
            std::uint32_t low = hex4(p + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
              // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
              to = putCodePoint(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00), to);
              p += 6;
              break;
            }
          }
          // An unpaired surrogate is replaced alone; an escape after it has not been consumed and
          // is decoded in the next round.
          to = cp >= 0xD800 && cp <= 0xDFFF ? putReplacement(to) : putCodePoint(cp, to);
          break;
        }
        default:
          *to++ = e;
          break;  // '"', '\\' and '/' stand for themselves
      }
    } else if (c < 0x80) {
      // A run of plain ASCII goes over in one piece.
      const char* run = p;
      while (p < end && byteOf(*p) < 0x80 && *p != '\\') ++p;
      std::memcpy(to, run, static_cast<std::size_t>(p - run));
      to += p - run;
    } else {
      std::size_t n = wellFormedSequenceLength({p, static_cast<std::size_t>(end - p)});
      if (n == 0) {
        to = putReplacement(to);
        // Skipping one byte only keeps what follows: E2 41 gives a replacement, then "A".
        ++p;
      } else {
        std::memcpy(to, p, n);
        to += n;
        p += n;
      }
    }
  }
  return static_cast<std::size_t>(to - out);
}

}  // namespace jsonschema
