// Texts that put the bytes that matter to the structural index on each side of a 64-byte block
// and of a chunk, end inside every kind of token, or hold one token where the reader meets values:
// what the tests of the index paths and of the reader run on every path.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "json/index_paths.h"

namespace json {

// Test names and messages show a path by its name.
inline void PrintTo(IndexPath path, std::ostream* out) { *out << indexPathName(path); }

}  // namespace json

namespace schemastruct_test {

// Runs `body` with `path` selected, putting the earlier choice back afterwards.
template <class Body>
void withPath(json::IndexPath path, Body body) {
  const json::IndexPath before = json::selectedIndexPath();
  ASSERT_TRUE(json::selectIndexPath(path));
  body();
  json::selectIndexPath(before);
}

// Texts with each piece inside a description, inside a property name and inside a type name,
// after fillers that put the piece on every byte around a 64-byte edge and a chunk edge.
std::vector<std::string> edgeTexts();

// Every prefix of a document with numbers, literals, escapes and nesting: texts that end at each
// byte of a block, inside each kind of token.
std::vector<std::string> prefixTexts();

// A value, or what stands in its place, and whether it is well-formed JSON.
struct Token {
  std::string Text;
  bool Valid;
};

// Each token where the reader meets values: at the top, in a value that is read past (also
// after a number ends the filling), as a kept text, a map and a map's entry, as a key, and at the
// end of a text cut short. The text is well-formed when the token is, but for keys and cut texts.
std::vector<Token> tokenTexts();

std::vector<std::string> textsOf(const std::vector<Token>& tokens);

// The paths tests compare with the portable one.
inline constexpr json::IndexPath kVectorPaths[] = {json::IndexPath::SSE2, json::IndexPath::AVX2,
                                                   json::IndexPath::NEON, json::IndexPath::SIMD128,
                                                   json::IndexPath::SWAR};

// A test of one vector path against the portable one, skipped where the processor or the build has
// no such path. Instantiated over kVectorPaths, with pathTestName for its names.
class IndexPathTest : public testing::TestWithParam<json::IndexPath> {
 protected:
  void SetUp() override {
    if (!json::indexPathAvailable(GetParam())) {
      GTEST_SKIP() << json::indexPathName(GetParam()) << " is not available on this processor or "
                   << "in this build";
    }
  }

  // Holds what `outcomeOf` makes of every edge, prefix and token text on the test's path to what
  // it makes of it on the portable path.
  template <class Outcome>
  void expectLikeThePortablePath(Outcome outcomeOf) {
    for (const std::vector<std::string>& texts :
         {edgeTexts(), prefixTexts(), textsOf(tokenTexts())}) {
      for (const std::string& text : texts) {
        std::string want;
        std::string got;
        withPath(json::IndexPath::Scalar, [&] { want = outcomeOf(text); });
        withPath(GetParam(), [&] { got = outcomeOf(text); });
        ASSERT_EQ(got, want) << text;
      }
    }
  }
};

inline std::string pathTestName(const testing::TestParamInfo<json::IndexPath>& param) {
  return std::string(json::indexPathName(param.param));
}

}  // namespace schemastruct_test
