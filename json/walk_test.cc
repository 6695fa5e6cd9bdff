// The walk alone: which tokens it hands on, in what order, and where it stops.
#include "json/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/structural_index.h"

namespace json {
namespace {

// Writes each token as a short word: { } [ ] k:KEY s:TEXT and the scalar kinds.
struct Recorder {
  std::string Out;

  void add(std::string_view word) {
    if (!Out.empty()) Out += ' ';
    Out += word;
  }
  bool objectBegin() {
    add("{");
    return true;
  }
  void objectEnd() { add("}"); }
  bool arrayBegin() {
    add("[");
    return true;
  }
  void arrayEnd() { add("]"); }
  void key(const char* open, const char* close) { add("k:" + std::string(open + 1, close)); }
  void string(const char* open, const char* close) { add("s:" + std::string(open + 1, close)); }
  void scalar(const char*, ScalarKind kind) {
    static constexpr std::string_view kNames[] = {"null", "true", "false", "number"};
    add(kNames[static_cast<int>(kind)]);
  }
};

// The tokens, or "refused" and those handed on before the walk stopped.
std::string walk(std::string_view text) {
  StructuralIndex index(text);
  Recorder recorder;
  const bool ok = walkValue(index, text.data() + text.size(), index.next(), recorder);
  return ok ? recorder.Out : "refused after: " + recorder.Out;
}

TEST(JsonWalk, HandsOnEveryTokenInTextOrder) {
  struct Row {
    std::string_view input, want;
  };
  static constexpr Row kRows[] = {
      {"{}", "{ }"},
      {"[]", "[ ]"},
      {R"("a")", "s:a"},
      {"-0.5e+3", "number"},
      {" null ", "null"},
      {R"({"a":true,"b":false,"c":null,"d":1})", "{ k:a true k:b false k:c null k:d number }"},
      {R"({"a":[1,{"b":[]},"x",[[]]],"c":{}})",
       "{ k:a [ number { k:b [ ] } s:x [ [ ] ] ] k:c { } }"},
      {R"([{"a\"b":"c\\"}])", R"([ { k:a\"b s:c\\ } ])"},
  };
  for (const Row& row : kRows) EXPECT_EQ(walk(row.input), row.want) << row.input;
}

TEST(JsonWalk, StopsAtTheFirstTokenTheGrammarRefuses) {
  struct Row {
    std::string_view input, want;
  };
  static constexpr Row kRows[] = {
      {"", "refused after: "},
      {"tru", "refused after: "},
      {"nul1", "refused after: "},
      {"01", "refused after: "},
      {R"({"a" 1})", "refused after: { k:a"},
      {R"({"a":1,})", "refused after: { k:a number"},
      {R"({1:2})", "refused after: {"},
      {"[1,]", "refused after: [ number"},
      {"[1 2]", "refused after: [ number"},
      {R"({"a":[}])", "refused after: { k:a ["},
      {R"({"a":1])", "refused after: { k:a number"},
      {"[true,fals]", "refused after: [ true"},
      {"{", "refused after: {"},
  };
  for (const Row& row : kRows) EXPECT_EQ(walk(row.input), row.want) << row.input;
}

TEST(JsonWalk, TakesNestingOfAnyDepth) {
  const std::size_t depth = 200000;
  const std::string text = std::string(depth, '[') + std::string(depth, ']');
  StructuralIndex index(text);
  struct Counter {
    std::size_t Open = 0, Closed = 0;
    bool objectBegin() { return true; }
    void objectEnd() {}
    bool arrayBegin() {
      ++Open;
      return true;
    }
    void arrayEnd() { ++Closed; }
    void key(const char*, const char*) {}
    void string(const char*, const char*) {}
    void scalar(const char*, ScalarKind) {}
  } counter;
  EXPECT_TRUE(walkValue(index, text.data() + text.size(), index.next(), counter));
  EXPECT_EQ(counter.Open, depth);
  EXPECT_EQ(counter.Closed, depth);
}

}  // namespace
}  // namespace json
