// The exact-size input copy, the invariant check and a table-free UTF-8 test.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {
namespace {

// Quotes, backslashes and bytes outside printable ASCII appear as hex, a line feed as \x0A, so the
// output stays on one line.
void printQuoted(std::string_view label, std::string_view text) {
  std::fprintf(stderr, "%.*s (%zu bytes): \"", static_cast<int>(label.size()), label.data(),
               text.size());
  for (char c : text) {
    // Where char is signed, a byte such as 0xC3 would otherwise widen to a negative int and print
    // as FFFFFFC3.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", b);
    }
  }
  std::fputs("\"\n", stderr);
}

}  // namespace

ExactCopy::ExactCopy(const std::uint8_t* data, std::size_t size)
    : bytes_(new char[size]), size_(size) {
  // An empty input may come with a null pointer, which memcpy must not be given.
  if (size != 0) std::memcpy(bytes_.get(), data, size);
}

void require(bool holds, std::string_view what, std::string_view first, std::string_view second) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!first.empty()) printQuoted("first", first);
  if (!second.empty()) printQuoted("second", second);
  std::abort();
}

bool isUTF8(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    unsigned b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned codePoint;
    // C0 and C1 could only begin overlong forms, so two-byte sequences need no range check later.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      codePoint = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      codePoint = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      codePoint = b & 0x07;
    } else {
      return false;
    }
    // Since i is below size, the subtraction cannot wrap.
    if (size - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      unsigned next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, an overlong form, and ED A0 80 to 0xD800, a surrogate; both are
    // refused.
    if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) {
      return false;
    }
    // F4 90 80 80 gives 0x110000, just past the limit.
    if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace fuzz
