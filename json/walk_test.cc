// The walk alone: which tokens it hands on, in what order, and where it stops.
#include "json/walk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  bool objectBegin(const char*) {
    add("{");
    return true;
  }
  void objectEnd() { add("}"); }
  bool arrayBegin(const char*) {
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
    bool objectBegin(const char*) { return true; }
    void objectEnd() {}
    bool arrayBegin(const char*) {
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

// Levels of nesting, outermost first: true for an object. `runs` are the lengths of runs of one
// kind, taking turns, the first of the kind `first`.
std::vector<bool> levels(bool first, const std::vector<std::size_t>& runs) {
  std::vector<bool> kinds;
  bool object = first;
  for (const std::size_t run : runs) {
    kinds.insert(kinds.end(), run, object);
    object = !object;
  }
  return kinds;
}

// A value nested as `kinds` says, with a string at the bottom and a member or element beside
// each container, and the tokens the walk should hand on for it. When `wrongCloser` names a
// level, that level is closed with the other kind's bracket, and the walk should stop there.
struct Nesting {
  std::string Text, Tokens;
};
Nesting nest(const std::vector<bool>& kinds, std::size_t wrongCloser = SIZE_MAX) {
  Nesting out;
  bool refused = false;
  auto token = [&](std::string_view word) {
    if (refused) return;
    if (!out.Tokens.empty()) out.Tokens += ' ';
    out.Tokens += word;
  };
  for (const bool object : kinds) {
    out.Text += object ? R"({"k":)" : "[";
    token(object ? "{ k:k" : "[");
  }
  out.Text += R"("leaf")";
  token("s:leaf");
  for (std::size_t level = kinds.size(); level-- > 0;) {
    const bool object = kinds[level];
    out.Text += object ? R"(,"n":null)" : ",true";
    token(object ? "k:n null" : "true");
    if (level == wrongCloser) {
      out.Tokens = "refused after: " + out.Tokens;
      refused = true;
    }
    const bool closedAsObject = object != (level == wrongCloser);
    out.Text += closedAsObject ? '}' : ']';
    token(object ? "}" : "]");
  }
  return out;
}

// Past the 64 levels held in one word, and past 128, across the boundary between the words of
// the deep levels: each level closes in its own kind only, and what follows the close is read as
// the kind of the level around it says.
TEST(JsonWalk, ClosesEachLevelInItsKindAtAnyDepth) {
  struct Row {
    std::string_view name;
    std::vector<bool> kinds;
  };
  const Row rows[] = {
      {"alternating", levels(true, std::vector<std::size_t>(300, 1))},
      {"alternating, an array outermost", levels(false, std::vector<std::size_t>(300, 1))},
      {"runs of each kind across the words", levels(true, {3, 60, 5, 61, 1, 2, 70})},
      {"one kind per word, objects first", levels(true, {64, 64, 64, 1})},
      {"one kind per word, arrays first", levels(false, {64, 64, 64, 1})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t depth = row.kinds.size();
    const Nesting whole = nest(row.kinds);
    EXPECT_EQ(walk(whole.Text), whole.Tokens);
    for (const std::size_t level :
         {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
          std::size_t{127}, std::size_t{128}, std::size_t{129}, depth - 1}) {
      SCOPED_TRACE("wrong closer at level " + std::to_string(level));
      const Nesting wrong = nest(row.kinds, level);
      EXPECT_EQ(walk(wrong.Text), wrong.Tokens);
    }
  }
}

}  // namespace
}  // namespace json
