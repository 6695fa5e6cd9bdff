// base::bytesEqualTo, which the reader uses to tell whether a string holds a backslash.
#include "base/word_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// `word` with byte `place` (0 the lowest) set to `byte`.
std::uint64_t withByte(std::uint64_t word, int place, unsigned byte) {
  const int shift = 8 * place;
  return (word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t{byte} << shift);
}

TEST(WordBytes, TellsWhetherAByteEqualsTheOneLookedFor) {
  struct Row {
    std::string_view name;
    std::uint64_t word;
    char c;
    bool want;
  };
  static constexpr Row kRows[] = {
      {"none", 0x6867666564636261ull, '\\', false},
      {"lowest byte", 0x686766656463615Cull, '\\', true},
      {"highest byte", 0x5C67666564636261ull, '\\', true},
      {"every byte", kOnes * 0x5C, '\\', true},
      {"one bit below", kOnes * 0x5B, '\\', false},
      {"one bit above", kOnes * 0x5D, '\\', false},
      {"the top bit apart", kOnes * 0xDC, '\\', false},
      {"a match whose borrow runs into the next byte", 0x6161616161615D5Cull, '\\', true},
      {"zero bytes looked for", 0x0000000000000000ull, '\0', true},
      {"zero among others", 0x0101010101000101ull, '\0', true},
      {"no zero", kOnes * 0x80, '\0', false},
      {"a byte of 0xFF", 0x00000000FF000000ull, '\xFF', true},
      {"0x7F is not 0xFF", kOnes * 0x7F, '\xFF', false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(base::bytesEqualTo(row.word, row.c) != 0, row.want);
  }
}

// Every byte at each of the eight places, among fillers that differ from the byte looked for in
// the lowest bit, the highest or all of them, where a wrong borrow would show.
TEST(WordBytes, FindsEveryByteValueAtEveryPlace) {
  int wrong = 0;
  for (unsigned c = 0; c < 256; ++c) {
    for (unsigned filler : {c ^ 0x01u, c ^ 0x80u, c ^ 0xFFu}) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        for (int place = 0; place < 8; ++place) {
          const std::uint64_t word = withByte(kOnes * filler, place, byte);
          const bool found = base::bytesEqualTo(word, static_cast<char>(c)) != 0;
          if (found != (byte == c) && wrong++ == 0) {
            ADD_FAILURE() << "looking for " << c << " in " << std::hex << word;
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
