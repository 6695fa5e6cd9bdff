// Tests of splitting a Windows command line by the C runtime's rules.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Each row holds a raw command line and the whole list wanted from it, so a missing, extra or
// empty argument fails the comparison as well as a wrong character.
TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  struct Row {
    std::string_view name;
    std::u16string_view line;
    std::vector<std::u16string> want;
  };
  // The C++ escapes hide the real text. The 2N+1 row is t a\"b \\\"c: one backslash gives none and
  // a literal quote, three give one and a literal quote. In the doubled quote row the pair leaves
  // the quoted part open, so b still belongs to it and the next quote closes it. The lone
  // surrogate 0xd800 shows that UTF-16 is not validated.
  const Row rows[] = {
      {"empty line", u"", {u""}},
      {"program only", u"schemastruct", {u"schemastruct"}},
      {"blanks between arguments", u"tool  -i\tin.json ", {u"tool", u"-i", u"in.json"}},
      {"quoted program name keeps its blanks and backslashes",
       u"\"C:\\Program Files\\tool.exe\" -h",
       {u"C:\\Program Files\\tool.exe", u"-h"}},
      {"quotes inside the program name", u"C:\\a\" b\"\\tool x", {u"C:\\a b\\tool", u"x"}},
      {"quoted argument", u"t \"a b\" c", {u"t", u"a b", u"c"}},
      {"empty quoted argument", u"t \"\" -p \"\"", {u"t", u"", u"-p", u""}},
      {"quotes inside an argument", u"t a\"b c\"d", {u"t", u"ab cd"}},
      {"backslashes without a quote are literal",
       u"t C:\\dir\\ a\\\\b",
       {u"t", u"C:\\dir\\", u"a\\\\b"}},
      {"2N backslashes and a quote", u"t \"a\\\\\" b", {u"t", u"a\\", u"b"}},
      {"2N+1 backslashes and a quote", u"t a\\\"b \\\\\\\"c", {u"t", u"a\"b", u"\\\"c"}},
      {"a doubled quote inside quotes", u"t \"a\"\"b\" c", {u"t", u"a\"b", u"c"}},
      {"a quote left open", u"t \"a b", {u"t", u"a b"}},
      {"UTF-16 passes unchanged",
       u"t -p p\u00e2quet \xd800",
       {u"t", u"-p", u"p\u00e2quet", u"\xd800"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(splitCommandLine(row.line), row.want);
  }
}

}  // namespace
}  // namespace platform
