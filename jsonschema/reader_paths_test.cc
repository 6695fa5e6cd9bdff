// The reader on every instruction-set path of the structural index: the same records and the same
// syntax error as on the portable path, and a syntax error exactly where the byte-level check
// finds one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/index_paths.h"
#include "json/syntax_error.h"
#include "jsonschema/jsonschema.h"
#include "tests/support/json_texts.h"
#include "tests/support/record_dump.h"

namespace jsonschema {
namespace {

using json::IndexPath;
using schemastruct_test::edgeTexts;
using schemastruct_test::IndexPathTest;
using schemastruct_test::prefixTexts;
using schemastruct_test::Token;
using schemastruct_test::tokenTexts;

// What Parse makes of a text: the error's text, or the records.
std::string outcomeOf(std::string_view text) {
  base::Result<Root> parsed = Parse(text);
  return parsed.Err ? "error: " + parsed.Err.Text : dumpRecords(parsed.Value);
}

TEST_P(IndexPathTest, ReadsLikeThePortablePath) { expectLikeThePortablePath(outcomeOf); }

INSTANTIATE_TEST_SUITE_P(Paths, IndexPathTest, testing::ValuesIn(schemastruct_test::kVectorPaths),
                         schemastruct_test::pathTestName);

// The reader refuses exactly the texts that the byte-level check finds malformed, both ways: a
// text the check accepts gets no syntax error (nor the internal error of a disagreement), and one
// it refuses gets the check's error, which names the same place. The tokens also say which texts
// are well-formed, so that a rule both share cannot go wrong unseen.
TEST(ReaderPaths, RefusesExactlyTheMalformedTexts) {
  const auto refusedAlike = [](const std::string& text) {
    const std::string syntaxError = json::syntaxErrorOf(text).Text;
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

}  // namespace
}  // namespace jsonschema
