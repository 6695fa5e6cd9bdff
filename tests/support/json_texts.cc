// The texts the tests of the index paths and of the reader run on every path.
#include "tests/support/json_texts.h"

#include <string_view>

#include "json/structural_index.h"

namespace schemastruct_test {
namespace {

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

}  // namespace

std::vector<std::string> edgeTexts() {
  std::vector<std::string> texts;
  std::vector<std::size_t> fillers;
  for (std::size_t n = 0; n < 140; ++n) fillers.push_back(n);
  for (std::size_t n = json::StructuralIndex::kChunkBytes - 70;
       n < json::StructuralIndex::kChunkBytes; ++n) {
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

}  // namespace schemastruct_test
