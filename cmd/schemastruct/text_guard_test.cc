// Tests of the check that keeps document texts from turning into Go code.
#include "text_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "struct_draft.h"

namespace schemastruct {
namespace {

using namespace std::string_view_literals;

StructMap makeMap(const std::vector<StructDraft>& structs) { return structMapOf(structs); }

// One struct with one field, each text given.
StructMap oneField(std::string_view structName, std::string_view name, std::string_view type,
                   std::string_view jsonName) {
  return makeMap({{structName, {{name, jsonName, type}}}});
}

TEST(TextGuard, RefusesTextsThatLeaveTheirPlace) {
  struct Row {
    std::string_view name;
    std::string_view structName, field, type, jsonName;
    std::string want;
  };
  const Row rows[] = {
      // Texts that pass, odd as Go as some of them are.
      {"plain", "Person", "Name", "string", "name", ""},
      {"not valid Go but harmless", "A.b", "First-name", "*Employer", "first-name", ""},
      {"single slashes and stars", "A/b", "A*b", "[]interface{}", "a/b*c//d/*e", ""},
      {"braces, spaces and non-ASCII", "Ünïcode", "X int }", "map[string]日本", "ä ö;'", ""},
      {"empty texts", "", "", "", "", ""},
      {"slash at the end", "A/", "B/", "C/", "d/", ""},

      {"code in a field name", "Person", "X int }; func init() { panic(0) }; type Y struct { Z",
       "string", "x",
       R"(field name "X int }; func init() { panic(0) }; type Y struct { Z" in struct "Person" )"
       R"(contains ";", which could change the meaning of the Go source)"},
      {"line comment in a struct name", "A//b", "Name", "string", "name",
       R"(struct name "A//b" contains "//", which could change the meaning of the Go source)"},
      {"block comment in a type", "Person", "Name", "a/*b", "name",
       R"(type "a/*b" of field "Name" in struct "Person" contains "/*", which could change )"
       R"(the meaning of the Go source)"},
      {"line feed in a struct name", "A\nb", "Name", "string", "name",
       R"(struct name "A\nb" contains the control byte 0x0a, which could change the meaning )"
       R"(of the Go source)"},
      {"zero byte in a field name", "Person", "A\0b"sv, "string", "name",
       R"(field name "A\u0000b" in struct "Person" contains the control byte 0x00, which could )"
       R"(change the meaning of the Go source)"},
      {"delete byte in a type", "Person", "Name", "a\x7f", "name",
       R"(type "a\u007f" of field "Name" in struct "Person" contains the control byte 0x7f, )"
       R"(which could change the meaning of the Go source)"},
      {"double quote in a field name", "Person", "A\"b", "string", "name",
       R"(field name "A\"b" in struct "Person" contains "\"", which could change the meaning )"
       R"(of the Go source)"},
      {"single quote in a type", "Person", "Name", "a'b", "name",
       R"(type "a'b" of field "Name" in struct "Person" contains "'", which could change the )"
       R"(meaning of the Go source)"},
      {"backquote in a struct name", "A`b", "Name", "string", "name",
       R"(struct name "A`b" contains "`", which could change the meaning of the Go source)"},
      {"backslash in a field name", "Person", "A\\b", "string", "name",
       R"(field name "A\\b" in struct "Person" contains "\\", which could change the meaning )"
       R"(of the Go source)"},

      {"backquote in a JSON name", "Person", "Name", "string", "a`b",
       R"(JSON name "a`b" of field "Name" in struct "Person" contains "`", which could change )"
       R"(the meaning of the Go source)"},
      {"double quote in a JSON name", "Person", "Name", "string", "a\"b",
       R"(JSON name "a\"b" of field "Name" in struct "Person" contains "\"", which could )"
       R"(change the meaning of the Go source)"},
      {"backslash in a JSON name", "Person", "Name", "string", "a\\",
       R"(JSON name "a\\" of field "Name" in struct "Person" contains "\\", which could change )"
       R"(the meaning of the Go source)"},
      {"tab in a JSON name", "Person", "Name", "string", "a\tb",
       R"(JSON name "a\tb" of field "Name" in struct "Person" contains the control byte 0x09, )"
       R"(which could change the meaning of the Go source)"},
      {"delete byte in a JSON name", "Person", "Name", "string", "\x7f",
       R"(JSON name "\u007f" of field "Name" in struct "Person" contains the control byte )"
       R"(0x7f, which could change the meaning of the Go source)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(checkGoSource(oneField(row.structName, row.field, row.type, row.jsonName)).Text,
              row.want);
  }
}

// Long texts are looked at several bytes a step: an offending byte is found at every place, and
// a type text that repeats is looked at again once it differs.
TEST(TextGuard, FindsTheOffenceAtEveryPlaceOfALongText) {
  constexpr std::string_view kConsequence = ", which could change the meaning of the Go source";
  for (std::size_t at = 0; at < 21; ++at) {
    std::string json(21, 'a');
    json[at] = '`';
    SCOPED_TRACE(json);
    EXPECT_EQ(checkGoSource(oneField("S", "Name", "string", json)).Text,
              "JSON name \"" + json + "\" of field \"Name\" in struct \"S\" contains \"`\"" +
                  std::string(kConsequence));
    std::string type(21, 'T');
    type[at] = '\'';
    EXPECT_EQ(checkGoSource(oneField("S", "Name", type, "name")).Text,
              "type \"" + type + "\" of field \"Name\" in struct \"S\" contains \"'\"" +
                  std::string(kConsequence));
  }
  // Two type texts at one place, the second one byte longer.
  constexpr std::string_view kTypes = "Same;";
  StructMap map = makeMap({{"A", {{"One", "one", kTypes.substr(0, 4)}, {"Two", "two", kTypes}}}});
  EXPECT_EQ(checkGoSource(map).Text, R"(type "Same;" of field "Two" in struct "A" contains ";")" +
                                         std::string(kConsequence));
}

// Of several offending texts, the one written first is named: struct by struct, and within a
// field its Go name, then its type, then its JSON name.
TEST(TextGuard, NamesTheFirstOffenceInOutputOrder) {
  StructMap map = makeMap({{"A", {{"Ok", "ok", "int"}, {"Second", "a`", "x;"}}}, {"B;", {}}});
  EXPECT_EQ(checkGoSource(map).Text,
            R"(type "x;" of field "Second" in struct "A" contains ";", which could change the )"
            R"(meaning of the Go source)");

  map.Structs[0].Fields[1].Type = "int";
  EXPECT_EQ(checkGoSource(map).Text,
            R"(JSON name "a`" of field "Second" in struct "A" contains "`", which could change )"
            R"(the meaning of the Go source)");

  map.Structs[0].Fields[1].JSONName = "a";
  EXPECT_EQ(checkGoSource(map).Text,
            R"(struct name "B;" contains ";", which could change the meaning of the Go source)");

  map.Structs[1].Name = "B";
  EXPECT_EQ(checkGoSource(map).Text, "");
}

}  // namespace
}  // namespace schemastruct
