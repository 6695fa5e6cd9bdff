// Every instruction-set path of the structural index against the portable one: the same entries,
// the same records and the same syntax error, with the bytes that matter placed on each side of a
// 64-byte block and of a chunk, and with texts that end inside a block.
#include "jsonschema/structural_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "jsonschema/json_scanner.h"
#include "jsonschema/jsonschema.h"
#include "jsonschema/record_dump.h"

namespace jsonschema {

// Test names and messages show the path by its name.
void PrintTo(IndexPath path, std::ostream* out) { *out << indexPathName(path); }

namespace {

// Runs `body` with `path` selected, putting the earlier choice back afterwards.
template <class Body>
void withPath(IndexPath path, Body body) {
  const IndexPath before = selectedIndexPath();
  ASSERT_TRUE(selectIndexPath(path));
  body();
  selectIndexPath(before);
}

// The offsets of every entry up to the end mark, then whether the index found the text malformed.
std::string entriesOf(std::string_view text) {
  StructuralIndex index(text);
  std::string out;
  for (const char* at; (at = index.next()) != StructuralIndex::endMark();) {
    const auto offset = static_cast<std::size_t>(at - text.data());
    out += std::to_string(offset) + std::string(text.substr(offset, 1)) + " ";
  }
  return out + (index.malformed() ? "malformed" : "complete");
}

// What Parse makes of a text: the error's text, or the records.
std::string outcomeOf(std::string_view text) {
  base::Result<Root> parsed = Parse(text);
  return parsed.Err ? "error: " + parsed.Err.Text : dumpRecords(parsed.Value);
}

// Pieces that straddle a block edge when the filler before them has the right length.
constexpr std::string_view kPieces[] = {
    "\\\"",        // an escaped quote
    "\\\\",        // an escaped backslash, then the closing quote
    "\\\\\\\"",    // a backslash and an escaped quote
    "\\\\\\\\\\",  // runs of five and more backslashes, odd and even
    "\\\\\\\\\\\\\\\"",
    "\\u00e9",  // a \u escape whose digits run into the next block
    "\\ud83d\\ude00",
    "\xc3\xa9",          // two bytes of UTF-8
    "\xf0\x9f\x98\x80",  // four bytes of UTF-8
    "\xff",              // a byte that is not UTF-8
    "\\",                // a backslash that escapes the closing quote: the string goes on
    "\\x",               // an invalid escape
    "\\u12",             // a short \u escape
    "\x01",              // control bytes, lowest and highest
    "\x1f",
    "\t\r\n",    // blanks, which are control bytes inside a string
    "\x7f\x80",  // the bytes on either side of ASCII's end
    "\"",        // a quote that closes the string early
    "{}[]:,",    // structural characters inside a string
};

// Texts with each piece inside a description, inside a property name and inside a type name,
// after fillers that put the piece on every byte around a 64-byte edge and a chunk edge.
std::vector<std::string> edgeTexts() {
  std::vector<std::string> texts;
  std::vector<std::size_t> fillers;
  for (std::size_t n = 0; n < 140; ++n) fillers.push_back(n);
  for (std::size_t n = StructuralIndex::kChunkBytes - 70; n < StructuralIndex::kChunkBytes; ++n) {
    fillers.push_back(n);
  }
  for (std::string_view piece : kPieces) {
    for (std::size_t n : fillers) {
      const std::string filler(n, 'a');
      const std::string p(piece);
      texts.push_back("{\"$schema\":\"x\",\"description\":\"" + filler + p +
                      "\",\"properties\":{\"k\":{\"type\":\"string\"}}}");
      texts.push_back("{\"$schema\":\"x\",\"properties\":{\"" + filler + p + "\":{\"type\":\"t" +
                      p + "\"}}}");
      std::string blanks;
      for (std::size_t i = 0; i < n; ++i) blanks += " \t\r\n"[i % 4];
      texts.push_back("{\"$schema\":\"x\",\"enum\":[" + blanks + "1" + p + "]}");
    }
  }
  return texts;
}

// Every prefix of a document with numbers, literals, escapes and nesting: texts that end at each
// byte of a block, inside each kind of token.
std::vector<std::string> prefixTexts() {
  const std::string document =
      "{\"$schema\":\"x\",\"id\":\"doc\",\"definitions\":{\"a\":{\"type\":\"object\","
      "\"properties\":{\"n\":{\"type\":\"number\",\"minimum\":-1.5e+3}}}},\"examples\":[true,"
      "false,null,0,-0.25E-2,\"caf\\u00e9\\n\"],\"properties\":{\"r\":{\"$ref\":\"#/definitions/"
      "a\"},\"s\":null}}  ";
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= document.size(); ++n) texts.push_back(document.substr(0, n));
  return texts;
}

class IndexPathTest : public testing::TestWithParam<IndexPath> {
 protected:
  void SetUp() override {
    if (!indexPathAvailable(GetParam())) {
      GTEST_SKIP() << indexPathName(GetParam()) << " is not available on this processor or "
                   << "in this build";
    }
  }
};

TEST_P(IndexPathTest, FindsTheEntriesOfThePortablePath) {
  for (const std::vector<std::string>& texts : {edgeTexts(), prefixTexts()}) {
    for (const std::string& text : texts) {
      std::string want;
      std::string got;
      withPath(IndexPath::Scalar, [&] { want = entriesOf(text); });
      withPath(GetParam(), [&] { got = entriesOf(text); });
      ASSERT_EQ(got, want) << text;
    }
  }
}

TEST_P(IndexPathTest, ReadsLikeThePortablePath) {
  for (const std::vector<std::string>& texts : {edgeTexts(), prefixTexts()}) {
    for (const std::string& text : texts) {
      std::string want;
      std::string got;
      withPath(IndexPath::Scalar, [&] { want = outcomeOf(text); });
      withPath(GetParam(), [&] { got = outcomeOf(text); });
      ASSERT_EQ(got, want) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, IndexPathTest,
                         testing::Values(IndexPath::SSE2, IndexPath::AVX2, IndexPath::NEON,
                                         IndexPath::SIMD128),
                         [](const testing::TestParamInfo<IndexPath>& param) {
                           return std::string(indexPathName(param.param));
                         });

// The reader refuses exactly the texts that the byte-level check finds malformed.
TEST(StructuralIndex, RefusesExactlyTheMalformedTexts) {
  for (const std::vector<std::string>& texts : {edgeTexts(), prefixTexts()}) {
    for (const std::string& text : texts) {
      const std::string syntaxError = syntaxErrorOf(text);
      const base::Result<Root> parsed = Parse(text);
      if (syntaxError.empty()) {
        EXPECT_FALSE(parsed.Err.Text.starts_with("syntax error")) << text;
      } else {
        EXPECT_EQ(parsed.Err.Text, syntaxError) << text;
      }
    }
  }
}

TEST(StructuralIndex, SelectsOnlyAvailablePaths) {
  EXPECT_TRUE(indexPathAvailable(IndexPath::Scalar));
  for (IndexPath path : kIndexPaths) {
    const IndexPath before = selectedIndexPath();
    EXPECT_EQ(selectIndexPath(path), indexPathAvailable(path)) << indexPathName(path);
    EXPECT_EQ(selectedIndexPath(), indexPathAvailable(path) ? path : before);
    selectIndexPath(before);
  }
}

}  // namespace
}  // namespace jsonschema
