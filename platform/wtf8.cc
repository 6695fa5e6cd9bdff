// WTF-8 encoding and decoding, byte by byte.
#include "platform/wtf8.h"

#include <cstdint>

namespace platform {
namespace {

// Converts text between UTF-16 units and WTF-8 bytes, one code point at a time. wtf8FromUtf16
// joins a high surrogate and the low one after it into a single point before encoding, and lets a
// lone surrogate through as a point of its own. utf16FromWtf8 calls decodeOne until the bytes run
// out; decodeOne moves the position on by at least one byte on each path, so the loop ends.
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendWtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

void appendUtf16(std::u16string& out, char32_t point) {
  if (point < 0x10000) {
    out.push_back(static_cast<char16_t>(point));
  } else {
    point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (point & 0x3FF)));
  }
}

// Decodes the sequence at `at`; returns its code point (a lone surrogate included) and moves
// `at` past it, or returns kReplacement and moves one byte on when no sequence starts there.
char32_t decodeOne(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length;
  char32_t point;
  char32_t least;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
    least = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  if (bytes.size() - at < length) {
    ++at;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh and may
      // begin one itself.
      ++at;
      return kReplacement;
    }
    point = (point << 6) | (next & 0x3Fu);
  }
  // E0 80 AF adds up to 0x2F, below the 0x800 of its length, and F4 90 80 80 to 0x110000, past the
  // last point.
  if (point < least || point > 0x10FFFF) {
    ++at;
    return kReplacement;
  }
  at += length;
  return point;
}

}  // namespace

std::string wtf8FromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t point = units[k];
    if (isHighSurrogate(point) && k + 1 < units.size() && isLowSurrogate(units[k + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (units[k + 1] - 0xDC00u);
      ++k;
    }
    appendWtf8(out, point);
  }
  return out;
}

std::u16string utf16FromWtf8(std::string_view bytes) {
  std::u16string out;
  // Enough for any input: a byte yields at most one unit, and four bytes at most two.
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) appendUtf16(out, decodeOne(bytes, at));
  return out;
}

}  // namespace platform
