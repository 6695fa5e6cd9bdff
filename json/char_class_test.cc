// The string and whitespace scans of the syntax check: the 16-byte form must stop where the
// byte-at-a-time form stops, wherever in a block or in the tail the byte that matters lies.
#include "json/char_class.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace json {
namespace {

// Texts of 0 to 40 bytes, so a byte lands in the first and second 16-byte block and in the tail.
constexpr std::size_t kLongest = 40;

void expectStringStopsAgree(const std::string& text, std::string_view what) {
  for (std::size_t from = 0; from <= text.size(); ++from) {
    const char* begin = text.data() + from;
    const char* end = text.data() + text.size();
    const char* vectorStop = findStringStop(begin, end);
    const char* scalarStop = findStringStopScalar(begin, end);
    ASSERT_EQ(vectorStop - text.data(), scalarStop - text.data())
        << what << ", length " << text.size() << ", from " << from;
  }
}

TEST(CharClass, StringStopAgreesWithTheScalarScan) {
  struct Row {
    std::string_view name;
    char stop;  // the byte put at each place in turn
  };
  static constexpr Row kRows[] = {
      {"quote", '"'},         {"backslash", '\\'},    {"NUL", '\0'},
      {"control 0x1F", 0x1F}, {"tab", '\t'},          {"space, no stop", ' '},
      {"DEL, no stop", 0x7F}, {"0x80, high", '\x80'}, {"0xFF, high", '\xFF'},
  };
  for (const Row& row : kRows) {
    for (std::size_t size = 0; size <= kLongest; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = row.stop;
        expectStringStopsAgree(text, row.name);
        // A high byte before or after the stop, which the vector compare must not take for one.
        for (std::size_t high : {std::size_t{0}, at / 2, size - 1}) {
          if (high == at) continue;
          std::string withHigh = text;
          withHigh[high] = '\xC3';
          expectStringStopsAgree(withHigh, std::string(row.name) + " with a high byte");
        }
      }
    }
  }
}

TEST(CharClass, NonWhitespaceAgreesWithTheScalarScan) {
  for (std::string_view blank : {" ", "\t", "\n", "\r", " \t\r\n"}) {
    for (std::size_t size = 0; size <= kLongest; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string text;
        while (text.size() < size) text += blank;
        text.resize(size);
        if (at < size) text[at] = 'x';  // at == size: blanks to the end
        for (std::size_t from = 0; from <= size; ++from) {
          const char* begin = text.data() + from;
          const char* end = text.data() + text.size();
          ASSERT_EQ(findNonWhitespace(begin, end) - text.data(),
                    findNonWhitespaceScalar(begin, end) - text.data())
              << "length " << size << ", other byte at " << at << ", from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace json
