// Every instruction-set path of the structural index against the portable one: the same entries,
// the same records and the same syntax error, with the bytes that matter placed on each side of a
// 64-byte block and of a chunk, and with texts that end inside a block.
#include "jsonschema/structural_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "jsonschema/jsonschema.h"
#include "jsonschema/record_dump.h"
#include "jsonschema/syntax_error.h"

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

// A \u escape whose last digit is wrong in a block without a backslash, and the next escape a
// block on, after hex digits, with a block after it.
const std::string kShortEscapeThenFar =
    "\\u123x" + std::string(70, 'a') + "\\n" + std::string(70, 'a');

// Pieces that straddle a block edge when the filler before them has the right length.
const std::string_view kPieces[] = {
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
    "\\u12",             // \u escapes short of digits, by two and by one
    "\\u123",
    kShortEscapeThenFar,
    "\x01",  // control bytes, lowest and highest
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

// A value, or what stands in its place, and whether it is well-formed JSON.
struct Token {
  std::string Text;
  bool Valid;
};

// Numbers, literals and their prefixes, escapes and the bytes around the hex digits' ranges,
// strings with control bytes, nesting, and the edge cases of the JSON conformance suites.
std::vector<Token> tokens() {
  using namespace std::string_literals;
  return {
      // Numbers.
      {"0", true},
      {"-0", true},
      {"7", true},
      {"-12", true},
      {"1.5", true},
      {"-0.0", true},
      {"1e5", true},
      {"1E+5", true},
      {"1e-05", true},
      {"-0.25E-2", true},
      {"2e308", true},
      {"123456789012345678901234567890", true},
      {"-", false},
      {"--1", false},
      {"+1", false},
      {"01", false},
      {"-01", false},
      {"00", false},
      {"1.", false},
      {"-1.", false},
      {".5", false},
      {"1.e5", false},
      {"1e", false},
      {"1e+", false},
      {"1E-", false},
      {"1ee5", false},
      {"1e5.5", false},
      {"1.5.5", false},
      {"0x1", false},
      {"1_000", false},
      {"-a", false},
      {"- 1", false},
      {"Infinity", false},
      {"-Infinity", false},
      {"NaN", false},
      {"1 2", false},
      // Literals and their prefixes.
      {"true", true},
      {"false", true},
      {"null", true},
      {"t", false},
      {"tr", false},
      {"tru", false},
      {"f", false},
      {"fa", false},
      {"fal", false},
      {"fals", false},
      {"n", false},
      {"nu", false},
      {"nul", false},
      {"truee", false},
      {"true1", false},
      {"nulll", false},
      {"falsey", false},
      {"trux", false},
      {"nil", false},
      {"True", false},
      {"NULL", false},
      {"tRUE", false},
      {"undefined", false},
      // Strings and escapes.
      {R"("")", true},
      {R"("a")", true},
      {R"("\"")", true},
      {R"("\\")", true},
      {R"("\/")", true},
      {R"("\b\f\n\r\t")", true},
      {R"("\u0041")", true},
      {R"("\uD83D\uDE00")", true},
      {R"("\uDEAD")", true},
      {R"("\\\"")", true},
      {R"("\u0000")", true},
      {R"("\x")", false},
      {R"("\a")", false},
      {R"("\0")", false},
      {R"("\'")", false},
      {R"("\ ")", false},
      {R"("\U0041")", false},
      {R"("\u{41}")", false},
      {R"("\u")", false},
      {R"("\u1")", false},
      {R"("\u12")", false},
      {R"("\u123")", false},
      {R"("\\\")", false},
      {R"("\)", false},
      {R"("\u00)", false},
      {R"("abc)", false},
      {"\"", false},
      {"'a'", false},
      // Hex digits, and the bytes just outside their ranges.
      {R"("\u0123")", true},
      {R"("\u4567")", true},
      {R"("\u89aB")", true},
      {R"("\ucDeF")", true},
      {R"("\uFFFF")", true},
      {R"("\u/000")", false},
      {R"("\u:000")", false},
      {R"("\u0@00")", false},
      {R"("\u00G0")", false},
      {R"("\u000`")", false},
      {R"("\u000g")", false},
      {R"("\u 000")", false},
      // Control bytes in strings; DEL and bytes of 0x80 and more are no control bytes.
      {"\"\x01\"", false},
      {"\"a\x1f\"", false},
      {"\"\t\"", false},
      {"\"\n\"", false},
      {"\"\r\"", false},
      {"\"\0\""s, false},
      {"\"\x7f\"", true},
      {"\"\xc3\xa9\"", true},
      {"\"\xff\"", true},
      {"\" \"", true},
      // Nesting.
      {"[]", true},
      {"{}", true},
      {"[[]]", true},
      {"[{}]", true},
      {R"({"a":[1,{"b":null}]})", true},
      {R"([ 1 , "a" , [ ] ])", true},
      {std::string(200, '[') + std::string(200, ']'), true},
      {"[1,]", false},
      {"[,1]", false},
      {"[1 2]", false},
      {"[1:2]", false},
      {R"({"a"})", false},
      {R"({"a":})", false},
      {R"({"a":1,})", false},
      {R"({"a" 1})", false},
      {R"({"a",1})", false},
      {"{,}", false},
      {"{1:2}", false},
      {"{a:1}", false},
      {"[", false},
      {"]", false},
      {"{", false},
      {"}", false},
      {"[[]", false},
      {"[]]", false},
      {R"({"a":{})", false},
      {std::string(200, '[') + std::string(199, ']'), false},
      // Edge cases of the conformance suites: blanks, a byte-order mark, a form feed, a
      // no-break space, a NUL after the value, comments, strings side by side.
      {" 1 ", true},
      {"\t\n\r 1", true},
      {"\xef\xbb\xbf{}", false},
      {"\x0c"
       "1",
       false},
      {"\xc2\xa0"
       "1",
       false},
      {"1\0"s, false},
      {"/**/1", false},
      {"1//", false},
      {R"(["a""b"])", false},
      {R"(["a",,1])", false},
  };
}

// Each token where the reader meets values: at the top, in a value that is read past (also
// after a number ends the filling), as a kept text, a map and a map's entry, as a key, and at the
// end of a text cut short. The text is well-formed when the token is, but for keys and cut texts.
std::vector<Token> tokenTexts() {
  struct Place {
    std::string_view Before, After;
    bool Key, Cut;
  };
  static constexpr Place kPlaces[] = {
      {"", "", false, false},
      {R"({"$schema":"x","enum":[)", "]}", false, false},
      {R"({"$schema":"x","items":{"x":[{"y":)", "}]}}", false, false},
      {R"({"$schema":"x","type":1,"enum":[)", "]}", false, false},
      {R"({"$schema":"x","type":)", "}", false, false},
      {R"({"$schema":"x","definitions":)", "}", false, false},
      {R"({"$schema":"x","properties":{"a":)", "}}", false, false},
      {R"({"$schema":"x",)", ":1}", true, false},
      {R"({"$schema":"x","properties":{)", ":{}}}", true, false},
      {R"({"$schema":"x","enum":[)", "", false, true},
  };
  std::vector<Token> texts;
  for (const Token& token : tokens()) {
    for (const Place& place : kPlaces) {
      const bool valid = token.Valid && !place.Cut && (!place.Key || token.Text[0] == '"');
      texts.push_back({std::string(place.Before) + token.Text + std::string(place.After), valid});
    }
  }
  return texts;
}

std::vector<std::string> textsOf(const std::vector<Token>& tokens) {
  std::vector<std::string> texts;
  for (const Token& token : tokens) texts.push_back(token.Text);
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
  for (const std::vector<std::string>& texts :
       {edgeTexts(), prefixTexts(), textsOf(tokenTexts())}) {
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
  for (const std::vector<std::string>& texts :
       {edgeTexts(), prefixTexts(), textsOf(tokenTexts())}) {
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

// The reader refuses exactly the texts that the byte-level check finds malformed, both ways: a
// text the check accepts gets no syntax error (nor the internal error of a disagreement), and one
// it refuses gets the check's error, which names the same place. The tokens also say which texts
// are well-formed, so that a rule both share cannot go wrong unseen.
TEST(StructuralIndex, RefusesExactlyTheMalformedTexts) {
  const auto refusedAlike = [](const std::string& text) {
    const std::string syntaxError = syntaxErrorOf(text);
    const std::string error = Parse(text).Err.Text;
    const bool refused = error.starts_with("syntax error") || error.starts_with("internal error");
    EXPECT_EQ(refused, !syntaxError.empty()) << text << "\nreader: " << error;
    if (!syntaxError.empty()) {
      EXPECT_EQ(error, syntaxError) << text;
    }
    return syntaxError.empty();
  };
  for (const std::vector<std::string>& texts : {edgeTexts(), prefixTexts()}) {
    for (const std::string& text : texts) refusedAlike(text);
  }
  for (const Token& text : tokenTexts()) {
    EXPECT_EQ(refusedAlike(text.Text), text.Valid) << text.Text;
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
