// Tests of the check that keeps document texts from turning into Go code.
#include "text_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/schemastruct/name_bytes.h"
#include "gostruct/generator.h"
#include "jsonschema/jsonschema.h"
#include "tests/support/struct_draft.h"

namespace schemastruct {
namespace {

using schemastruct_test::DraftMap;
using schemastruct_test::StructDraft;

using namespace std::string_view_literals;

constexpr std::string_view kConsequence = ", which could change the meaning of the Go source";

// The check of one struct with one field, its Go name derived from its key.
std::string checkOneField(std::string_view structName, std::string_view key,
                          std::string_view type) {
  const DraftMap drafted({{structName, {{key, type}}}});
  return checkGoSource(drafted.map()).Text;
}

// The sixteen-byte scan and its byte-at-a-time twin agree on every byte value at every place of
// texts of every length up to a few vectors, and on clean ones.
TEST(TextGuard, FindsTheBytesToCheckLikeItsTwin) {
  for (std::size_t size = 0; size <= 50; ++size) {
    std::string text(size, 'a');
    EXPECT_TRUE(clearOfNameBytes(text));
    for (std::size_t at = 0; at < size; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(clearOfNameBytes(text), clearOfNameBytesScalar(text))
            << size << " bytes, byte " << byte << " at " << at;
      }
      text[at] = static_cast<char>(0xC3);  // bytes of 0x80 and more are no bytes to check
    }
    EXPECT_TRUE(clearOfNameBytes(text));
  }
}

TEST(TextGuard, RefusesTextsThatLeaveTheirPlace) {
  struct Row {
    std::string_view name;
    std::string_view structName, key, type;
    std::string want;
  };
  const Row rows[] = {
      // Texts that pass, odd as Go as some of them are.
      {"plain", "Person", "name", "string", ""},
      {"not valid Go but harmless", "A.b", "first-name", "*Employer", ""},
      {"single slashes and stars", "A/b", "a*b/c", "[]interface{}", ""},
      {"braces, spaces and non-ASCII", "Ünïcode", "x int }", "map[string]日本", ""},
      {"empty texts", "", "", "", ""},
      {"slash at the end", "A/", "b/", "C/", ""},
      {"a pointer to the field's own struct", "T", "a/b", "*A/b", ""},

      {"code in a field name", "Person", "x int }; func init() { panic(0) }; type Y struct { Z",
       "string",
       R"(field name "X int }; func init() { panic(0) }; type Y struct { Z" in struct "Person" )"
       R"(contains ";", which could change the meaning of the Go source)"},
      {"a comment that the removed \"_\" joins", "Person", "a/_/b", "string",
       R"(field name "A//b" in struct "Person" contains "//", which could change the meaning of )"
       R"(the Go source)"},
      {"line comment in a struct name", "A//b", "name", "string",
       R"(struct name "A//b" contains "//", which could change the meaning of the Go source)"},
      {"block comment in a type", "Person", "name", "a/*b",
       R"(type "a/*b" of field "Name" in struct "Person" contains "/*", which could change )"
       R"(the meaning of the Go source)"},
      {"line feed in a struct name", "A\nb", "name", "string",
       R"(struct name "A\nb" contains the control byte 0x0a, which could change the meaning )"
       R"(of the Go source)"},
      {"zero byte in a field name", "Person", "a\0b"sv, "string",
       R"(field name "A\u0000b" in struct "Person" contains the control byte 0x00, which could )"
       R"(change the meaning of the Go source)"},
      {"delete byte in a type", "Person", "name", "a\x7f",
       R"(type "a\u007f" of field "Name" in struct "Person" contains the control byte 0x7f, )"
       R"(which could change the meaning of the Go source)"},
      {"double quote in a field name", "Person", "a\"b", "string",
       R"(field name "A\"b" in struct "Person" contains "\"", which could change the meaning )"
       R"(of the Go source)"},
      {"single quote in a type", "Person", "name", "a'b",
       R"(type "a'b" of field "Name" in struct "Person" contains "'", which could change the )"
       R"(meaning of the Go source)"},
      {"backquote in a struct name", "A`b", "name", "string",
       R"(struct name "A`b" contains "`", which could change the meaning of the Go source)"},
      {"backslash in a field name", "Person", "a\\b", "string",
       R"(field name "A\\b" in struct "Person" contains "\\", which could change the meaning )"
       R"(of the Go source)"},
      {"a pointer type refused with its Go name", "T", "a;", "*A;",
       R"(field name "A;" in struct "T" contains ";", which could change the meaning of the Go )"
       R"(source)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(checkOneField(row.structName, row.key, row.type), row.want);
  }
}

// A JSON name holds every byte of the Go name but "_", so only a field's texts taken by
// themselves show the JSON name's own refusal: inside the tag, "//", "/*", ";" and "'" may stand.
TEST(TextGuard, JudgesAFieldsTextsByTheirPlaces) {
  struct Row {
    std::string_view name;
    std::string_view field, type, jsonName;
    std::string want;
  };
  const Row rows[] = {
      {"comments and quotes inside the tag", "A*b", "[]interface{}", "a/b*c//d/*e", ""},
      {"non-ASCII inside the tag", "X", "int", "ä ö;'", ""},

      {"backquote in a JSON name", "Name", "string", "a`b",
       R"(JSON name "a`b" of field "Name" in struct "Person" contains "`", which could change )"
       R"(the meaning of the Go source)"},
      {"double quote in a JSON name", "Name", "string", "a\"b",
       R"(JSON name "a\"b" of field "Name" in struct "Person" contains "\"", which could )"
       R"(change the meaning of the Go source)"},
      {"backslash in a JSON name", "Name", "string", "a\\",
       R"(JSON name "a\\" of field "Name" in struct "Person" contains "\\", which could change )"
       R"(the meaning of the Go source)"},
      {"tab in a JSON name", "Name", "string", "a\tb",
       R"(JSON name "a\tb" of field "Name" in struct "Person" contains the control byte 0x09, )"
       R"(which could change the meaning of the Go source)"},
      {"delete byte in a JSON name", "Name", "string", "\x7f",
       R"(JSON name "\u007f" of field "Name" in struct "Person" contains the control byte )"
       R"(0x7f, which could change the meaning of the Go source)"},
      {"the Go name first", "A;", "x;", "a`",
       R"(field name "A;" in struct "Person" contains ";", which could change the meaning of )"
       R"(the Go source)"},
      {"then the type", "A", "x;", "a`",
       R"(type "x;" of field "A" in struct "Person" contains ";", which could change the )"
       R"(meaning of the Go source)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(checkFieldTexts("Person", row.field, row.type, row.jsonName).Text, row.want);
  }
}

// Long texts are looked at several bytes a step: an offending byte is found at every place, and
// a type text that repeats is looked at again once it differs.
TEST(TextGuard, FindsTheOffenceAtEveryPlaceOfALongText) {
  for (std::size_t at = 0; at < 21; ++at) {
    std::string key(21, 'a');
    key[at] = '`';
    SCOPED_TRACE(key);
    std::string name = key;
    if (at > 0) name[0] = 'A';
    EXPECT_EQ(
        checkOneField("S", key, "string"),
        "field name \"" + name + "\" in struct \"S\" contains \"`\"" + std::string(kConsequence));
    EXPECT_EQ(checkFieldTexts("S", "Name", "string", key).Text,
              "JSON name \"" + key + "\" of field \"Name\" in struct \"S\" contains \"`\"" +
                  std::string(kConsequence));
    std::string type(21, 'T');
    type[at] = '\'';
    EXPECT_EQ(checkOneField("S", "name", type),
              "type \"" + type + "\" of field \"Name\" in struct \"S\" contains \"'\"" +
                  std::string(kConsequence));
  }
  // Two type texts, the second one byte longer.
  const DraftMap drafted({{"A", {{"one", "Same"}, {"two", "Same;"}}}});
  EXPECT_EQ(
      checkGoSource(drafted.map()).Text,
      R"(type "Same;" of field "Two" in struct "A" contains ";")" + std::string(kConsequence));
}

// Of several offending texts, the one written first is named: struct by struct, and within a
// field its Go name before its type.
TEST(TextGuard, NamesTheFirstOffenceInOutputOrder) {
  struct Row {
    std::string_view name;
    std::vector<StructDraft> structs;
    std::string want;
  };
  const Row rows[] = {
      {"the field name of a later field before the struct after it",
       {{"A", {{"ok", "int"}, {"s;econd", "x;"}}}, {"B;", {}}},
       R"(field name "S;econd" in struct "A" contains ";", which could change the meaning of )"
       R"(the Go source)"},
      {"the type of a later field before the struct after it",
       {{"A", {{"ok", "int"}, {"second", "x;"}}}, {"B;", {}}},
       R"(type "x;" of field "Second" in struct "A" contains ";", which could change the )"
       R"(meaning of the Go source)"},
      {"a struct name after clean fields",
       {{"A", {{"ok", "int"}, {"second", "int"}}}, {"B;", {}}},
       R"(struct name "B;" contains ";", which could change the meaning of the Go source)"},
      {"all clean", {{"A", {{"ok", "int"}, {"second", "int"}}}, {"B", {}}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DraftMap drafted(row.structs);
    EXPECT_EQ(checkGoSource(drafted.map()).Text, row.want);
  }
}

// A refusal is of its own kind, quotes the refused text first, and points at the key it comes
// from where the key stands in the input as written.
TEST(CheckGoSource, PointsAtTheRefusedKey) {
  struct Row {
    std::string_view input, key;
    bool pointsAtKey;
  };
  const Row rows[] = {
      {R"({"$schema":"x","properties":{"ok":{"type":"string"},"a`b":{"type":"string"}}})", "A`b",
       true},
      {R"({"$schema":"x","properties":{"a\u0060b":{"type":"string"}}})", "A`b", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const base::Result<jsonschema::Root> parsed = jsonschema::Parse(row.input);
    ASSERT_FALSE(parsed.Err) << parsed.Err.Text;
    const gostruct::StructMap structs = gostruct::Generator(parsed.Value).CreateStructs();
    const base::Error refused = checkGoSource(structs, row.input);
    EXPECT_EQ(refused.Kind, base::ErrorKind::RefusedName);
    EXPECT_EQ(refused.Key, std::string(row.key));
    EXPECT_EQ(refused.Offset, row.pointsAtKey ? row.input.find("a`b") : base::kNoOffset);
  }
}

}  // namespace
}  // namespace schemastruct
