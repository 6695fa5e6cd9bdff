// UTF-8 checks and the decoding of escapes: block-wise forms for the bulk of a text, finished by
// the character-at-a-time forms.
#include "json/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "json/byte_masks.h"
#include "json/char_class.h"

namespace json {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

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

std::uint32_t hex4(const char* p) {
  return std::uint32_t{kHexValue[byteOf(p[0])]} << 12 |
         std::uint32_t{kHexValue[byteOf(p[1])]} << 8 | std::uint32_t{kHexValue[byteOf(p[2])]} << 4 |
         std::uint32_t{kHexValue[byteOf(p[3])]};
}

bool isContinuation(unsigned c, unsigned low = 0x80, unsigned high = 0xBF) {
  return c >= low && c <= high;
}

// The character each escape letter stands for; \u is decoded apart.
constexpr std::array<char, 256> kEscapedChar = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c);
  table['b'] = '\b';
  table['f'] = '\f';
  table['n'] = '\n';
  table['r'] = '\r';
  table['t'] = '\t';
  return table;
}();

// What a first byte asks of the sequence it begins: its length (0 when it begins none) and the
// range of the second byte, as its low end and width. E0 and F0 leave out overlong forms, ED the
// surrogates and F4 what lies past U+10FFFF; the bytes after the second are any continuation.
struct LeadRule {
  std::uint8_t Length;
  std::uint8_t Low;
  std::uint8_t Span;
};

constexpr std::array<LeadRule, 256> kLeadRules = [] {
  std::array<LeadRule, 256> table{};
  for (int c = 0; c < 0x80; ++c) table[static_cast<std::size_t>(c)] = {1, 0x00, 0xFF};
  for (int c = 0xC2; c <= 0xDF; ++c) table[static_cast<std::size_t>(c)] = {2, 0x80, 0x3F};
  for (int c = 0xE0; c <= 0xEF; ++c) table[static_cast<std::size_t>(c)] = {3, 0x80, 0x3F};
  for (int c = 0xF0; c <= 0xF4; ++c) table[static_cast<std::size_t>(c)] = {4, 0x80, 0x3F};
  table[0xE0] = {3, 0xA0, 0x1F};
  table[0xED] = {3, 0x80, 0x1F};
  table[0xF0] = {4, 0x90, 0x2F};
  table[0xF4] = {4, 0x80, 0x0F};
  return table;
}();

// wellFormedSequenceLength at `s`, from which four bytes can be read, in one table lookup and bit
// tests: the length of a run of mixed sequences is then data, not a branch the processor guesses.
unsigned sequenceLengthAt(const char* s) {
  const LeadRule rule = kLeadRules[byteOf(s[0])];
  const unsigned second = byteOf(s[1]) - unsigned{rule.Low};  // wraps below the range
  // The top two bits of the third and fourth bytes, as far as the length takes them, must be 10.
  const unsigned tail = byteOf(s[2]) | unsigned{byteOf(s[3])} << 8;
  const auto tailMask = static_cast<unsigned>(0xC0C0ull >> (8 * (4 - rule.Length)));
  const bool whole = second <= rule.Span && (tail & tailMask) == (tailMask & 0x8080u);
  return whole ? rule.Length : 0;
}

constexpr std::ptrdiff_t kWindow = 64;

// The window-wise forms read up to 82 bytes from a window's start: the three continuation bytes
// of a sequence that begins in its last byte, and the last 16-byte store of a run that ends there.
constexpr std::ptrdiff_t kWindowReach = kWindow + 32;

// Where the sequences that begin in the window at `p` end, at least the window's end, when every
// high byte of the window is in a well-formed one; else 0. Each first byte is checked in place, and
// the continuation bytes must be exactly those the first bytes ask for.
std::ptrdiff_t wellFormedWindowEnd(const char* p, const ByteMasks& m) {
  std::uint64_t asked = 0;
  std::ptrdiff_t end = kWindow;
  for (std::uint64_t leads = m.High & ~m.Continuation; leads != 0; leads &= leads - 1) {
    const auto at = static_cast<unsigned>(std::countr_zero(leads));
    const unsigned n = sequenceLengthAt(p + at);
    if (n == 0) return 0;
    asked |= (((std::uint64_t{1} << (n - 1)) - 1) << at) << 1;  // bits past the window fall off
    end = std::max(end, static_cast<std::ptrdiff_t>(at + n));
  }
  return asked == m.Continuation ? end : 0;
}

// Writes the four bytes of `word`, lowest first.
void putWord(std::uint32_t word, char* to) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &word, 4);
    return;
  }
  to[0] = static_cast<char>(word);
  to[1] = static_cast<char>(word >> 8);
  to[2] = static_cast<char>(word >> 16);
  to[3] = static_cast<char>(word >> 24);
}

// What an escape decodes to: up to four bytes, the first lowest in `Bytes`, how
// many of them count, and how many bytes of the literal they stand for.
struct Piece {
  std::uint32_t Bytes;
  unsigned Length;
  unsigned Consumed;
};

constexpr std::uint32_t kReplacementWord = 0xBDBFEF;

// The UTF-8 form of `cp`, no surrogate, without a branch on its length: each six bits in a byte
// with the marker bits of that length, the last bits in the lowest byte, then reversed.
Piece encodedPiece(std::uint32_t cp, unsigned consumed) {
  const unsigned length = 1u + (cp >= 0x80) + (cp >= 0x800) + (cp >= 0x10000);
  static constexpr std::uint32_t kMarkers[5] = {0, 0, 0xC080, 0xE08080, 0xF0808080};
  const std::uint32_t groups =
      (cp >> 18) << 24 | (cp >> 12 & 0x3F) << 16 | (cp >> 6 & 0x3F) << 8 | (cp & 0x3F);
  const std::uint32_t lastLowest = length == 1 ? cp : groups | kMarkers[length];
  return {__builtin_bswap32(lastLowest) >> (8 * (4 - length)), length, consumed};
}

// The \u escape at `p`, and the one after it when the two make a surrogate pair. How far it
// reaches is left to a branch, which guesses right nearly always and so does not hold up the
// next escape; the length of what it decodes to is data.
Piece unicodePiece(const char* p) {
  const std::uint32_t cp = hex4(p + 2);
  if ((cp & 0xF800) != 0xD800) return encodedPiece(cp, 6);
  if (cp <= 0xDBFF && p[6] == '\\' && p[7] == 'u') {
    const std::uint32_t low = hex4(p + 8);
    if ((low & 0xFC00) == 0xDC00)
      return encodedPiece(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00), 12);
  }
  return {kReplacementWord, 3, 6};
}

// The escape whose backslash is at `p`.
Piece escapePiece(const char* p) {
  if (p[1] != 'u') return {byteOf(kEscapedChar[byteOf(p[1])]), 1, 2};
  return unicodePiece(p);
}

// Copies `n` bytes 16 at a store; up to 15 bytes more are read and written.
void copyRun(const char* from, std::ptrdiff_t n, char* to) {
  for (std::ptrdiff_t i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
}

// Decodes the window at `p`, whose sequences are well-formed and end by `end`, to `to`: the runs
// between backslashes are copied whole, the escapes decoded. Returns where the next window begins:
// `end`, or past an escape that reaches out of the window.
const char* decodeWindow(const char* p, std::uint64_t backslash, std::ptrdiff_t end, char*& to) {
  std::ptrdiff_t at = 0;
  for (;;) {
    const std::ptrdiff_t stop = backslash != 0 ? std::countr_zero(backslash) : end;
    copyRun(p + at, stop - at, to);
    to += stop - at;
    if (backslash == 0) return p + end;
    const Piece piece = escapePiece(p + stop);
    putWord(piece.Bytes, to);
    to += piece.Length;
    at = stop + static_cast<std::ptrdiff_t>(piece.Consumed);
    if (at >= kWindow) return p + at;
    backslash &= ~std::uint64_t{0} << at;  // a backslash an escape took is no escape
  }
}

}  // namespace

std::size_t wellFormedSequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto at = [&](std::size_t i) -> unsigned char { return i < s.size() ? byteOf(s[i]) : 0; };
  unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return isContinuation(at(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 excludes overlong forms, ED the surrogates.
    unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return isContinuation(at(1), low, high) && isContinuation(at(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return isContinuation(at(1), low, high) && isContinuation(at(2)) && isContinuation(at(3)) ? 4
                                                                                              : 0;
  }
  return 0;
}

bool isWellFormedUTF8Scalar(std::string_view s) {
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

// 64 bytes at a time; a window with a high byte has its sequences checked in place.
bool isWellFormedUTF8(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (end - p >= kWindowReach) {
    const ByteMasks m = byteMasks(p);
    if (m.High == 0) {
      p += kWindow;
      continue;
    }
    const std::ptrdiff_t next = wellFormedWindowEnd(p, m);
    if (next == 0) return false;
    p += next;
  }
  return isWellFormedUTF8Scalar({p, static_cast<std::size_t>(end - p)});
}

std::size_t decodeStringScalar(std::string_view raw, char* const out) {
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
              to = putCodePoint(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00), to);
              p += 6;
              break;
            }
          }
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

// A window of 64 bytes at a time, its classes found by vector compares, so that neither the runs
// between escapes nor the sequences in them take a branch each. As no byte of the literal yields
// more than 3, the stores past the decoded text stay inside the room. From a window with a byte
// outside a well-formed sequence on, which is rare, the text is decoded a character at a time.
std::size_t decodeString(std::string_view raw, char* const out) {
  const char* p = raw.data();
  const char* const end = p + raw.size();
  char* to = out;
  while (end - p >= kWindowReach) {
    const ByteMasks m = byteMasks(p);
    const std::ptrdiff_t next = m.High == 0 ? kWindow : wellFormedWindowEnd(p, m);
    if (next == 0) break;
    p = decodeWindow(p, m.Backslash, next, to);
  }
  return static_cast<std::size_t>(to - out) +
         decodeStringScalar({p, static_cast<std::size_t>(end - p)}, to);
}

}  // namespace json
