// Syntax errors: the whole text is checked, and the first offending byte is named with its place.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "jsonschema/json_reader.h"
#include "jsonschema/jsonschema.h"

namespace jsonschema {
namespace {

// The text is empty when parsing reports no error, so comparing it with "" is how the tests below
// ask for success.
std::string errorOf(std::string_view text) { return Parse(text).Err.Text; }

// Columns count bytes from 1: in {"a" 1} the byte 1 is at offset 5, so it is named at column 6.
// When the text ends too early, the column is one past its last byte, as in "1.", which stops at
// column 3.
TEST(JsonReader, NamesTheFirstOffendingByteAndItsPlace) {
  struct Row {
    std::string_view name, input, want;
  };
  static constexpr Row kRows[] = {
      {"empty text", "",
       "syntax error at line 1, column 1: unexpected end of input looking for the beginning of a "
       "value"},
      {"whitespace only", " \n\t\r",
       "syntax error at line 2, column 3: unexpected end of input looking for the beginning of a "
       "value"},
      {"byte-order mark", "\xEF\xBB\xBF{}",
       "syntax error at line 1, column 1: invalid character '\\xEF' looking for the beginning of "
       "a value"},
      {"missing colon", R"({"a" 1})",
       "syntax error at line 1, column 6: invalid character '1' after an object key (expecting "
       "':')"},
      {"cut short after colon", R"({"a":)",
       "syntax error at line 1, column 6: unexpected end of input looking for the beginning of a "
       "value"},
      {"trailing comma in object", R"({"a":1,})",
       "syntax error at line 1, column 8: invalid character '}' looking for the beginning of an "
       "object key string"},
      {"trailing comma in array", R"({"x":[1,]})",
       "syntax error at line 1, column 9: invalid character ']' looking for the beginning of a "
       "value"},
      {"missing comma", "{\"a\":1\n \"b\":2}",
       "syntax error at line 2, column 2: invalid character '\"' after an object member "
       "(expecting ',' or '}')"},
      {"array element", R"({"x":[1 2]})",
       "syntax error at line 1, column 9: invalid character '2' after an array element "
       "(expecting ',' or ']')"},
      {"after the top-level value", "{\"$schema\":\"x\"} x",
       "syntax error at line 1, column 17: invalid character 'x' after the top-level value"},
      {"second value", "{}{}",
       "syntax error at line 1, column 3: invalid character '{' after the top-level value"},
      {"control byte in a string", "{\"a\":\"x\ty\"}",
       "syntax error at line 1, column 8: invalid character '\\t' in a string literal"},
      {"unterminated string", R"({"a":"abc)",
       "syntax error at line 1, column 10: unexpected end of input in a string literal"},
      {"bad escape", R"({"a":"\x"})",
       "syntax error at line 1, column 8: invalid character 'x' in a string escape code"},
      {"short unicode escape", R"({"a":"\u12"})",
       "syntax error at line 1, column 11: invalid character '\"' in a \\u hexadecimal character "
       "escape"},
      {"cut inside an escape", R"({"a":"\u12)",
       "syntax error at line 1, column 11: unexpected end of input in a \\u hexadecimal "
       "character escape"},
      {"number without digits after the point", "1.",
       "syntax error at line 1, column 3: unexpected end of input in a numeric literal"},
      {"lone minus", "-",
       "syntax error at line 1, column 2: unexpected end of input in a numeric literal"},
      {"exponent without digits", "1e",
       "syntax error at line 1, column 3: unexpected end of input in a numeric literal"},
      {"leading zero", "01",
       "syntax error at line 1, column 2: invalid character '1' after the top-level value"},
      {"plus sign", "+1",
       "syntax error at line 1, column 1: invalid character '+' looking for the beginning of a "
       "value"},
      {"cut literal", "tru",
       "syntax error at line 1, column 4: unexpected end of input in the literal true"},
      {"wrong literal", R"({"a":nul1})",
       "syntax error at line 1, column 9: invalid character '1' in the literal null"},
      {"single quotes", "{'a':1}",
       "syntax error at line 1, column 2: invalid character '\\'' looking for the beginning of "
       "an object key string"},
      {"comment", "{} // x",
       "syntax error at line 1, column 4: invalid character '/' after the top-level value"},
      {"carriage return is part of its line", "{\r\"a\":x}",
       "syntax error at line 1, column 7: invalid character 'x' looking for the beginning of a "
       "value"},
      {"unclosed object", "{\"a\":{}",
       "syntax error at line 1, column 8: unexpected end of input after an object member "
       "(expecting ',' or '}')"},
      {"NaN", R"({"a":NaN})",
       "syntax error at line 1, column 6: invalid character 'N' looking for the beginning of a "
       "value"},
  };
  for (const Row& row : kRows) {
    // EXPECT_EQ does not end the loop, so the trace is what tells which row a failure belongs to.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(errorOf(row.input), row.want);
  }
}

// A container that the handler declines is still walked under the same grammar, with a handler
// that keeps nothing, so an error deep inside it must be found and placed as exactly as one in a
// kept member.
TEST(JsonReader, ChecksSyntaxInsideMembersThatAreReadPast) {
  // The literal rule matches f, a, l and s and then meets the bracket at offset 40 where it wants
  // an e, hence column 41.
  EXPECT_EQ(errorOf(R"({"$schema":"x","enum":[1,{"a":[true,fals]}]})"),
            "syntax error at line 1, column 41: invalid character ']' in the literal false");
  EXPECT_EQ(errorOf(R"({"$schema":"x","items":{"type":"string",}})"),
            "syntax error at line 1, column 41: invalid character '}' looking for the beginning "
            "of an object key string");
}

// The builder holds its type error until the walk has finished, and readDocument asks for it only
// once the whole text has proved well-formed.
TEST(JsonReader, SyntaxErrorOutranksEveryOtherError) {
  // A number mismatch ends the filling, but the rest of the text is still checked.
  EXPECT_EQ(errorOf(R"({"id":1,"title":true,"x":[)"),
            "syntax error at line 1, column 27: unexpected end of input looking for the beginning "
            "of a value");
  // The object itself is whole here, so the walk succeeds. The text is refused because the next
  // token is not the end mark, and the null entry is dropped along with the rest of the result.
  EXPECT_EQ(errorOf(R"({"type":["a"],"properties":{"a":null}} x)"),
            "syntax error at line 1, column 40: invalid character 'x' after the top-level value");
}

// A text that the reader refuses but the byte-level check finds well-formed means that the two
// grammars disagree: that is reported as a fault of the program, never read as a success.
TEST(JsonReader, ReportsAGrammarDisagreementAsAnInternalFault) {
  // The function is called directly because a well-formed text should not reach it through the
  // reader. The byte-level check returns an empty message for it, which would read as success if
  // it were passed on.
  EXPECT_EQ(refusedTextError(R"({"$schema":"x","enum":[true,-0,"\u00e9"]})").Text,
            "internal error: the reader refused a text that the syntax check finds well-formed");
  // A text that the check refuses too keeps the check's own wording.
  EXPECT_EQ(refusedTextError("tru").Text,
            "syntax error at line 1, column 4: unexpected end of input in the literal true");
}

// Both passes meet the unclosed brackets: the walk keeps a bit for each open container and the
// check a byte, both on the heap at this depth. Recursion for each level would exhaust the call
// stack.
TEST(JsonReader, SurvivesDeepAndHugeInputs) {
  std::string unclosed(10'000'000, '[');
  EXPECT_EQ(errorOf(unclosed),
            "syntax error at line 1, column 10000001: unexpected end of input looking for the "
            "beginning of a value");

  // The opening {"$schema":" takes 12 bytes, so the text ends at offset 100000012 and the column
  // is one more.
  std::string unterminated = "{\"$schema\":\"" + std::string(100'000'000, 'a');
  EXPECT_EQ(errorOf(unterminated),
            "syntax error at line 1, column 100000013: unexpected end of input in a string "
            "literal");

  // This text is well-formed, so the million levels must also close again without an error.
  std::string nested = R"({"$schema":"x","unknown":)" + std::string(1'000'000, '[') +
                       std::string(1'000'000, ']') + "}";
  EXPECT_EQ(errorOf(nested), "");
}

// Map keys are kept as 32-bit offsets into the text and, after it, the decoded keys: a document
// whose texts would pass that is refused, not misread. A small limit stands in for 4 GiB here.
TEST(JsonReader, RefusesTextsPastTheReachOfTheOffsets) {
  // The text is 55 bytes long. Both keys hold an escape, so neither can be used as it stands in
  // the text and both are decoded into the root's store.
  const std::string text = R"({"$schema":"x","properties":{"\u00e9":{},"x\u0041":{}}})";
  const std::string tooLarge = "document too large: its text and decoded names pass 4 GiB";
  // Gives the error text, or the keys in the order the root holds them, each followed by a
  // semicolon. Each call starts with a fresh root and arena, so one limit's result cannot affect
  // the next.
  const auto read = [&](std::uint64_t limit) {
    Root root;
    base::Arena arena;
    ReadResult result = readDocument(text, root, arena, limit);
    if (result.Err) return result.Err.Text;
    std::string keys;
    for (const Entry& entry : root.Properties) keys.append(root.keyOf(entry)).append(";");
    return keys;
  };
  // xA comes first although it is second in the text, which agrees with byte order: 0x78 is below
  // 0xC3.
  EXPECT_EQ(read(kMaxTextBytes), "xA;\xC3\xA9;");
  // The decoded keys take 2 and 2 bytes after the text.
  EXPECT_EQ(read(text.size() + 4), "xA;\xC3\xA9;");
  // The text alone fits in 58 bytes, but with the 4 decoded ones it needs 59, so this refusal
  // comes from the builder.
  EXPECT_EQ(read(text.size() + 3), tooLarge);
  // A limit of 54 is below the text's own size, which readDocument refuses before it builds the
  // index.
  EXPECT_EQ(read(text.size() - 1), tooLarge);
  // A syntax error further on still comes first.
  Root root;
  base::Arena arena;
  // The longer text has 56 bytes and passes the first size check against 58, so the walk runs and
  // finds the x at offset 55. The root keeps a view of this temporary string, so it must not be
  // read after this statement.
  EXPECT_EQ(readDocument(text + "x", root, arena, text.size() + 3).Err.Text,
            "syntax error at line 1, column 56: invalid character 'x' after the top-level value");
}

}  // namespace
}  // namespace jsonschema
