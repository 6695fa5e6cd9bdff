// Parse: type errors, the "$schema" rule, null entries, key selection, maps and decoded texts.
#include "jsonschema/jsonschema.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace jsonschema {
namespace {

// Yields the empty string for a text that parses, which is why rows below that expect success want
// "".
std::string errorOf(std::string_view text) { return Parse(text).Err.Text; }

// A compact picture of a record: its texts and, recursively, its maps.
std::string describe(const Root& root, const Schema& s) {
  // Each part ends in a space and a nested picture keeps its own, so a property "a" holding only
  // the reference "#/r" prints as "props{a:ref=#/r ;} ". The expected texts depend on these
  // spaces.
  std::string out;
  if (!s.Type.empty()) out += "type=" + std::string(s.Type) + " ";
  if (!s.Reference.empty()) out += "ref=" + std::string(s.Reference) + " ";
  // Definitions print before properties whatever their order in the text. The pairs hold pointers,
  // so the maps are not copied.
  for (auto [name, map] : {std::pair{"defs", &s.Definitions}, std::pair{"props", &s.Properties}}) {
    // An empty map prints nothing, so a picture cannot tell an absent map from an empty one.
    if (map->empty()) continue;
    out += std::string(name) + "{";
    // Entries print in the order the map yields them. Nothing is sorted here, so the expected
    // texts also pin the map's own order.
    for (const Entry& entry : *map) {
      // The root is handed down unchanged because keys are resolved through it at every depth. The
      // entry's schema is dereferenced unchecked, so call this only after asserting that Parse
      // reported no error.
      out += std::string(root.keyOf(entry)) + ":" + describe(root, *entry.Value) + ";";
    }
    out += "} ";
  }
  return out;
}

// The first number put where it does not fit wins, even over an earlier mismatch of another kind;
// without such a number the first mismatch wins. With "title":true before "id":2 the error is
// about "id", but with "title":true before "type":["a"] it is about "title".
TEST(Parse, ReportsTheMismatchThatCounts) {
  struct Row {
    std::string_view name, input, want;
  };
  // Most rows carry "$schema" so that the mismatch is the only thing wrong. Those without it show
  // that Parse looks at the reading's error before it looks for an empty SchemaType.
  static constexpr Row kRows[] = {
      {"top-level array", "[]", "type error: cannot read a JSON array into the root"},
      {"top-level string", R"("x")", "type error: cannot read a JSON string into the root"},
      {"top-level number", "12", "type error: cannot read a JSON number into the root"},
      {"top-level true", "true", "type error: cannot read a JSON boolean into the root"},
      {"type as an array", R"({"$schema":"x","type":["string","null"]})",
       "type error: cannot read a JSON array into a text (key \"type\")"},
      {"id as a number", R"({"$schema":"x","id":7})",
       "type error: cannot read a JSON number into a text (key \"id\")"},
      {"object for a text", R"({"$schema":"x","title":{}})",
       "type error: cannot read a JSON object into a text (key \"title\")"},
      {"string for a map", R"({"$schema":"x","Properties":"a"})",
       "type error: cannot read a JSON string into a map (key \"Properties\")"},
      {"string entry", R"({"$schema":"x","definitions":{"a":"b"}})",
       "type error: cannot read a JSON string into a schema (key \"a\")"},
      {"boolean entry", R"({"$schema":"x","properties":{"a":true}})",
       "type error: cannot read a JSON boolean into a schema (key \"a\")"},
      {"nested description", R"({"$schema":"x","properties":{"a":{"description":[1]}}})",
       "type error: cannot read a JSON array into a text (key \"description\")"},
      {"a number outranks an earlier boolean", R"({"title":true,"x":1,"id":2,"$schema":"x"})",
       "type error: cannot read a JSON number into a text (key \"id\")"},
      {"the first of two non-numbers", R"({"title":true,"type":["a"],"$schema":"x"})",
       "type error: cannot read a JSON boolean into a text (key \"title\")"},
      {"a mismatch outranks the missing $schema", R"({"title":false})",
       "type error: cannot read a JSON boolean into a text (key \"title\")"},
      {"the first number", R"({"id":1,"type":2})",
       "type error: cannot read a JSON number into a text (key \"id\")"},
      {"a number ends the reading before a null entry",
       R"({"$schema":"x","id":1,"properties":{"a":null}})",
       "type error: cannot read a JSON number into a text (key \"id\")"},
      {"nothing inside a mismatched value counts", R"({"$schema":"x","title":{"id":1},"type":2})",
       "type error: cannot read a JSON number into a text (key \"type\")"},
  };
  for (const Row& row : kRows) {
    // Names the row in a failure message. The check below does not stop the loop, so one run
    // reports every row that fails.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(errorOf(row.input), row.want);
  }
}

// Besides its text, a failure tells its kind, the key its text quotes and the byte it is about:
// the mismatched value that counts, the null, the offending byte of a syntax error.
TEST(Parse, TellsTheKindOfFailureAndWhereItIs) {
  struct Row {
    std::string_view name, input;
    base::ErrorKind kind;
    std::string_view at;  // the text at the offset, the first of its kind in the input; "" for none
    // No value means that the failure quotes no key, as for the root itself or a syntax error.
    std::optional<std::string_view> key;
  };
  using enum base::ErrorKind;
  const Row rows[] = {
      {"syntax", "{\"$schema\":\"x\",\n \"id\": tru }", Syntax, " }", {}},
      {"early end", "{\"$schema\":\"x\"", Syntax, "", {}},
      {"the root", "[1]", Type, "[1]", {}},
      {"a member", R"({"$schema":"x","type":["string"]})", Type, "[\"string\"]", "type"},
      {"a number outranks an earlier mismatch", R"({"title":true,"id":2,"$schema":"x"})", Type, "2",
       "id"},
      {"an entry", R"({"$schema":"x","definitions":{"a\u0062":"b"}})", Type, "\"b\"", "ab"},
      {"null entry", R"({"$schema":"x","properties":{"a":{},"b":null,"c":null}})", NullEntry,
       "null", "b"},
      {"no $schema", R"({"id":"x"})", NoSchema, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const base::Error err = Parse(row.input).Err;
    // Stops the whole test if a row parses, since the kind, offset and key say nothing without an
    // error.
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Kind, row.kind);
    // An empty `at` has two meanings. For a syntax error it is the early end, whose offset is the
    // input's size, 14 in the "early end" row; for other kinds it means that no offset is given.
    if (row.at.empty() && row.kind != Syntax) {
      EXPECT_EQ(err.Offset, base::kNoOffset);
    } else {
      EXPECT_EQ(err.Offset, row.at.empty() ? row.input.size() : row.input.find(row.at));
    }
    EXPECT_EQ(err.Key, row.key);
  }
}

// Parse only asks whether SchemaType is empty, so a missing key, an empty string, a null and a
// "$schema" below the top all end in the same error.
TEST(Parse, RequiresANonEmptySchemaText) {
  struct Row {
    std::string_view name, input, want;
  };
  // The long s key is split into two literals because the "c" after \xBF is a hexadecimal digit
  // and would be taken into the escape.
  static constexpr Row kRows[] = {
      {"empty object", "{}", "JSON schema must have a $schema key"},
      {"title only", R"({"title":"t"})", "JSON schema must have a $schema key"},
      {"empty string", R"({"$schema":""})", "JSON schema must have a $schema key"},
      {"null", R"({"$schema":null})", "JSON schema must have a $schema key"},
      {"top-level null", "null", "JSON schema must have a $schema key"},
      {"only below the top", R"({"properties":{"a":{"$schema":"x"}}})",
       "JSON schema must have a $schema key"},
      {"present", R"({"$schema":"x"})", ""},
      {"a later null keeps it", R"({"$schema":"x","$schema":null})", ""},
      {"capitals", R"({"$SCHEMA":"x"})", ""},
      {"long s",
       "{\"$\xC5\xBF"
       "chema\":\"x\"}",
       ""},
      {"an escaped letter", R"({"$\u0073chema":"x"})", ""},
      {"number below the top is read past", R"({"$schema":"x","properties":{"a":{"$schema":1}}})",
       ""},
      {"unknown members of every kind", R"({"$schema":"x","items":[{"a":null}],"enum":[1,true],
        "required":["a"],"additionalProperties":false,"minimum":-1.5e3})",
       ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(errorOf(row.input), row.want);
  }
}

// "$schema" below the root selects nothing, however the key is spelled: its value, of any kind,
// is read past and never reaches the Root's text. At the top the same spellings select it.
TEST(Parse, TakesSchemaOnlyAtTheTopInEverySpelling) {
  // The key is the raw JSON between the quotes, so an escape in it is left for the reader to
  // decode.
  struct Spelling {
    std::string_view name, key;
  };
  static constexpr Spelling kSpellings[] = {
      {"exactly", "$schema"},
      {"folded ASCII", "$SCHEMA"},
      {"folded long s",
       "$\xC5\xBF"
       "chema"},
      {"an escape", R"($\u0073chema)"},
      {"an escape, folded", R"($\u0053CHEMA)"},
      {"an escape for the long s", R"($\u017Fchema)"},
  };
  // One value of each JSON kind. If the key were selected below the root, the non-string kinds
  // other than null would raise a type error, and the string would replace "outer".
  static constexpr std::string_view kValues[] = {"1",   "true",      "{\"id\":1}",
                                                 "[2]", "\"inner\"", "null"};
  for (const Spelling& spelling : kSpellings) {
    SCOPED_TRACE(spelling.name);
    const std::string key = "\"" + std::string(spelling.key) + "\":";
    const std::string atTop = "{" + key + "\"outer\"}";  // the records point into their text
    base::Result<Root> top = Parse(atTop);
    ASSERT_EQ(top.Err.Text, "");
    EXPECT_EQ(top.Value.SchemaType, "outer");
    for (const std::string_view value : kValues) {
      SCOPED_TRACE(value);
      // For the value 1 and the exact spelling this gives {"properties":{"a":{"$schema":1}}}.
      const std::string below = "{\"properties\":{\"a\":{" + key + std::string(value) + "}}}";
      // Dropping the opening brace of `below` lets its members follow the top-level "$schema" in
      // one object. The text is a named variable because the records may point into it while
      // `kept` is in use.
      const std::string withSchema = R"({"$schema":"outer",)" + below.substr(1);
      base::Result<Root> kept = Parse(withSchema);
      ASSERT_EQ(kept.Err.Text, "");
      EXPECT_EQ(kept.Value.SchemaType, "outer");
      // Without a top-level "$schema" even the string "inner" must leave SchemaType empty.
      EXPECT_EQ(errorOf(below), "JSON schema must have a $schema key");
    }
  }
}

// "id" below the root is checked to be a string, but only the root's is kept.
TEST(Parse, KeepsOnlyTheRootID) {
  // The root has no "id" here, so an inner one that leaked upwards would show as a non-empty ID.
  base::Result<Root> result =
      Parse(R"({"$schema":"x","properties":{"a":{"id":"inner"}},"definitions":{"d":{"ID":"in"}}})");
  ASSERT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.ID, "");
  result = Parse(R"({"id":"outer","$schema":"x","properties":{"a":{"id":"inner"}}})");
  ASSERT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.ID, "outer");
  // Unlike "$schema", "id" is still selected below the root, so a value of the wrong kind there is
  // an error although a string would be dropped.
  EXPECT_EQ(errorOf(R"({"$schema":"x","properties":{"a":{"id":true}}})"),
            "type error: cannot read a JSON boolean into a text (key \"id\")");
}

TEST(Parse, RefusesNullEntries) {
  struct Row {
    std::string_view name, input, want;
  };
  // The null is noted while reading, not looked up in the finished maps, so replacing the entry or
  // dropping the map does not clear it. Text order counts, not depth: "q" inside "p" comes before
  // "r". A null under "items" is ignored because that key is no keyword.
  static constexpr Row kRows[] = {
      {"property", R"({"$schema":"x","properties":{"a":{},"b":null}})",
       "the \"properties\" entry \"b\" is null, not a schema"},
      {"definition", R"({"$schema":"x","definitions":{"d":null}})",
       "the \"definitions\" entry \"d\" is null, not a schema"},
      {"replaced later still counts", R"({"$schema":"x","properties":{"a":null,"a":{}}})",
       "the \"properties\" entry \"a\" is null, not a schema"},
      {"dropped map still counts", R"({"$schema":"x","properties":{"a":null},"properties":null})",
       "the \"properties\" entry \"a\" is null, not a schema"},
      {"the first in text order", R"({"$schema":"x","properties":{"p":{"definitions":{"q":null}},
        "r":null}})",
       "the \"definitions\" entry \"q\" is null, not a schema"},
      {"the $schema rule comes first", R"({"properties":{"a":null}})",
       "JSON schema must have a $schema key"},
      {"inside a member that is read past", R"({"$schema":"x","items":{"properties":{"a":null}}})",
       ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(errorOf(row.input), row.want);
  }
}

TEST(Parse, FillsTheRecordsByKey) {
  struct Row {
    std::string_view name, input, want;
  };
  // Repeated keys differ by field: a second map merges into the first, an entry met again is
  // replaced whole, null empties a map, and null leaves a text as it was. Byte-wise order puts ""
  // first, then "B" (0x42), "_" (0x5F) and "b" (0x62). The key "properties" ending in a long s
  // takes 11 bytes, the longest folded spelling of that keyword.
  static constexpr Row kRows[] = {
      {"only $schema", R"({"$schema":"x"})", ""},
      {"keys in any case", R"({"$schema":"x","TYPE":"object","PROPERTIES":{"a":{"$REF":"#/r"}}})",
       "type=object props{a:ref=#/r ;} "},
      {"properties spelled twice merge", R"({"$schema":"x","properties":{"a":{"type":"1"}},
        "Properties":{"b":{},"a":{"type":"2"}}})",
       "props{a:type=2 ;b:;} "},
      {"a later object replaces an entry whole", R"({"$schema":"x","properties":{
        "a":{"type":"t","$ref":"r"},"a":{"type":"u"}}})",
       "props{a:type=u ;} "},
      {"null makes the map absent", R"({"$schema":"x","properties":{"a":{}},"properties":null})",
       ""},
      {"a map after null", R"({"$schema":"x","properties":null,"properties":{"b":{}}})",
       "props{b:;} "},
      {"the last string stays", R"({"$schema":"x","type":"a","type":"b","type":null})", "type=b "},
      {"names differing in case are two entries", R"({"$schema":"x","properties":{"a":{},"A":{}}})",
       "props{A:;a:;} "},
      {"entries sorted byte-wise", R"({"$schema":"x","definitions":{"b":{},"_":{},"B":{},"":{}}})",
       "defs{:;B:;_:;b:;} "},
      {"nested maps", R"({"$schema":"x","properties":{"a":{"definitions":{"d":{"type":"string"}},
        "properties":{"p":{"properties":{"q":{}}}}}}})",
       "props{a:defs{d:type=string ;} props{p:props{q:;} ;} ;} "},
      {"keys matched exactly are not folded elsewhere", R"({"$schema":"x","Reference":"r",
        "SchemaType":"s","$Ref":"ok"})",
       "ref=ok "},
      {"keywords written with escapes", R"({"$schema":"x","\u0074ype":"object",
        "\u0050roperties":{"a":{"t\u0079pe":"string"}}})",
       "type=object props{a:type=string ;} "},
      {"Kelvin sign and long s",
       "{\"$schema\":\"x\",\"type\":\"object\",\"propertie\xC5\xBF\":"
       "{\"k\":{\"\\u212Aey\":1}}}",
       "type=object props{k:;} "},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    base::Result<Root> result = Parse(row.input);
    // Must come before the picture is drawn, since a Root that comes with an error is not to be
    // used.
    ASSERT_EQ(result.Err.Text, "");
    // The root is passed twice, once to resolve keys and once as the schema to start from.
    EXPECT_EQ(describe(result.Value, result.Value), row.want);
  }
}

TEST(Parse, KeepsTheRootTexts) {
  // Each key has a different value, so a text stored under the wrong field would show.
  base::Result<Root> result =
      Parse(R"({"$schema":"s","id":"person","title":"T","description":"D","$ref":"r"})");
  ASSERT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.SchemaType, "s");
  EXPECT_EQ(result.Value.ID, "person");
  EXPECT_EQ(result.Value.Reference, "r");
}

TEST(Parse, DecodesTexts) {
  struct Row {
    std::string_view name, type, want;
  };
  // A high and a low surrogate join: D834 and DD1E give U+1D11E, the bytes F0 9D 84 9E. A
  // surrogate without its partner becomes U+FFFD, and so does each invalid byte: C0 AF ED A0 80
  // gives five of them. The zero-byte row states its length, 3, because a view made from the bare
  // literal would end at the zero.
  static constexpr Row kRows[] = {
      {"plain", R"("string")", "string"},
      {"escapes", R"("a\"\\\/\b\f\n\r\tz")", "a\"\\/\b\f\n\r\tz"},
      {"BMP escape", R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", R"("\uD834\uDD1E")", "\xF0\x9D\x84\x9E"},
      {"lone high surrogate", R"("\uD834x")", "\xEF\xBF\xBDx"},
      {"lone low surrogate", R"("\uDD1E")", "\xEF\xBF\xBD"},
      {"high then high then low", R"("\uD834\uD834\uDD1E")", "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
      {"inverted pair", R"("\uDD1E\uD834")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"zero byte", R"("a\u0000b")", std::string_view("a\0b", 3)},
      {"valid UTF-8 unchanged", "\"\xC3\xA9\xF0\x9F\x98\x80\"", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"one replacement per invalid byte", "\"a\xE2\x82z\xFF\"",
       "a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD"},
      {"overlong and surrogate bytes", "\"\xC0\xAF\xED\xA0\x80\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"invalid byte beside an escape", "\"\xF0\\n\"", "\xEF\xBF\xBD\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Kept in a variable that outlives `result`, because a text without escapes may point into the
    // input.
    std::string text = R"({"$schema":"x","type":)" + std::string(row.type) + "}";
    base::Result<Root> result = Parse(text);
    ASSERT_EQ(result.Err.Text, "");
    EXPECT_EQ(result.Value.Type, row.want);
  }
}

TEST(Parse, DecodesMapKeys) {
  base::Result<Root> result =
      Parse("{\"$schema\":\"x\",\"properties\":{\"a\\u005fb\":{},\"\xFF\":{}}}");
  ASSERT_EQ(result.Err.Text, "");
  EXPECT_EQ(describe(result.Value, result.Value), "props{a_b:;\xEF\xBF\xBD:;} ");
}

}  // namespace
}  // namespace jsonschema
