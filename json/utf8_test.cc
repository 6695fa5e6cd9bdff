// The window-wise string decoder and UTF-8 check must give the bytes and answers of their
// character-at-a-time forms, wherever an escape or a sequence lies against the 64-byte windows,
// and the vector byte masks those of the byte-at-a-time classifier.
#include "json/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/byte_masks.h"

namespace json {
namespace {

// Pieces of literal contents: every escape kind, surrogates paired and not, and UTF-8 of every
// class, well-formed or not.
constexpr std::string_view kPieces[] = {
    "a",
    "plain words ",
    "\\\"",
    "\\\\",
    "\\/",
    "\\b",
    "\\f",
    "\\n",
    "\\r",
    "\\t",
    "\\u0041",
    "\\u00e9",
    "\\u07FF",
    "\\u0800",
    "\\u4e2d",
    "\\uFFFF",
    "\\u0000",
    "\\ud83d\\ude00",  // a pair
    "\\uDBFF\\uDFFF",  // the last pair
    "\\ud800",
    "\\udc00",
    "\\ud800\\u0041",
    "\\ud800\\ud800\\udc00",
    "\\udc00\\ud800",
    "\\ud800\\n",
    "\xC3\xA9",
    "\xE4\xB8\xAD",
    "\xF0\x9F\x98\x80",
    "\xF4\x8F\xBF\xBF",
    "\xEF\xBF\xBF",
    "\xC0\x80",          // overlong
    "\xC1\xBF",          // overlong
    "\xE0\x80\x80",      // overlong
    "\xE0\x9F\xBF",      // overlong
    "\xED\xA0\x80",      // a surrogate
    "\xF0\x80\x80\x80",  // overlong
    "\xF4\x90\x80\x80",  // past U+10FFFF
    "\xF5\x80\x80\x80",
    "\xFF",
    "\x80",
    "\xBF",
    "\xE4\xB8",      // cut short
    "\xF0\x9F\x98",  // cut short
    "\xC3",          // cut short
};

std::string decodedBy(std::size_t (*decode)(std::string_view, char*), std::string_view raw) {
  std::vector<char> out(kMaxDecodedGrowth * raw.size());  // exactly the room, for the sanitizers
  return {out.data(), decode(raw, out.data())};
}

void expectFormsAgree(std::string_view raw, std::string_view what) {
  ASSERT_EQ(decodedBy(decodeString, raw), decodedBy(decodeStringScalar, raw))
      << what << ", " << raw.size() << " bytes";
  ASSERT_EQ(isWellFormedUTF8(raw), isWellFormedUTF8Scalar(raw))
      << what << ", " << raw.size() << " bytes";
}

TEST(Utf8, WindowFormsAgreeWithTheScalarFormsOnMixedTexts) {
  std::uint64_t state = 1;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>(state >> 33);
  };
  for (int round = 0; round < 300; ++round) {
    // Mostly well-formed, so that whole windows take the fast way; some with faults.
    const bool faults = round % 3 == 0;
    std::string text(next() % 70, 'x');  // moves the pieces against the windows
    std::vector<std::size_t> ends;
    while (text.size() < 400) {
      std::size_t piece = next() % std::size(kPieces);
      if (!faults && piece >= 30) piece %= 30;
      text += kPieces[piece];
      ends.push_back(text.size());
    }
    // Texts ending after every piece, and starting at every byte of the padding.
    for (std::size_t end : ends) expectFormsAgree(std::string_view(text).substr(0, end), "prefix");
    for (std::size_t from = 0; from < 70 && text[from] == 'x'; ++from) {
      expectFormsAgree(std::string_view(text).substr(from), "suffix");
    }
  }
}

TEST(Utf8, WindowFormsAgreeOnEveryFirstAndSecondByte) {
  // Each pair of bytes followed by continuations or not, inside a window and across its end.
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      for (const char* rest : {"\x80\xBF", "\xBF\x41", "\x41\x80"}) {
        for (std::size_t at : {std::size_t{5}, std::size_t{63}}) {
          std::string text(at, 'a');
          text += static_cast<char>(lead);
          text += static_cast<char>(second);
          text += rest;
          text.append(100, 'b');
          expectFormsAgree(text, "lead " + std::to_string(lead) + " " + std::to_string(second));
        }
      }
    }
  }
}

TEST(Utf8, VectorByteMasksAgreeWithTheScalarClassifier) {
  for (unsigned c = 0; c <= 0xFF; ++c) {
    for (std::size_t at = 0; at < 64; ++at) {
      std::string window(64, 'a');
      window[at] = static_cast<char>(c);
      window[(at + 17) % 64] = '\xC3';  // another class beside it
      const ByteMasks vector = byteMasks(window.data());
      const ByteMasks scalar = byteMasksScalar(window.data());
      ASSERT_EQ(vector.Backslash, scalar.Backslash) << "byte " << c << " at " << at;
      ASSERT_EQ(vector.High, scalar.High) << "byte " << c << " at " << at;
      ASSERT_EQ(vector.Continuation, scalar.Continuation) << "byte " << c << " at " << at;
    }
  }
}

}  // namespace
}  // namespace json
