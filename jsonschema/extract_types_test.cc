// ExtractTypes: type paths, their byte-wise order, and which schema stays on a collision.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"

namespace jsonschema {
namespace {

// The type map as "path=type" items in map order, each schema told apart by its "type" text.
std::string typesOf(std::string_view text) {
  // The entries read below point into this result, so it has to outlive the type map.
  base::Result<Root> result = Parse(text);
  if (result.Err) return "error: " + result.Err.Text;
  TypeMap types = result.Value.ExtractTypes();
  std::string out;
  for (const TypeEntry& entry : types.entries()) {
    // Each item ends in a blank, the last one too, so the expected texts do as well. A schema
    // without a "type" shows nothing after the equals sign.
    out += types.text(entry.Path) + "=" + std::string(entry.Value->Type) + " ";
  }
  return out;
}

TEST(ExtractTypes, FilesEverySchemaWithPropertiesUnderItsPath) {
  struct Row {
    std::string_view name, input, want;
  };
  // A path holds the map names on the way down and the schema's own name, but no names in between:
  // "geo" below "home" is #/properties/properties/geo. That is why "geo" below "a" and "geo" below
  // "b" collide, and the one below "b", visited later, stays. An id can spell out a descendant's
  // path in the same way; the root is filed first, so it is replaced. In the last row "/" (0x2F)
  // sorts before "X" (0x58), which puts everything below #/definitions/ ahead of #/definitionsX.
  static constexpr Row kRows[] = {
      {"the worked example", R"({"$schema":"x","type":"root",
        "properties":{"name":{"type":"string"},
          "home":{"type":"home","properties":{"street_address":{},
            "geo":{"type":"geo","properties":{"lat":{},"lon":{}}}}}},
        "definitions":{"address":{"type":"address","properties":{"street_address":{}}},
          "phone":{"type":"phone","properties":{"number":{},
            "ext":{"type":"ext","properties":{"code":{}}}},
            "definitions":{"country":{"type":"country","properties":{"iso":{}}}}},
          "label":{"type":"string"}}})",
       "#/=root #/definitions/address=address #/definitions/definitions/country=country "
       "#/definitions/phone=phone #/definitions/properties/ext=ext #/properties/home=home "
       "#/properties/properties/geo=geo "},
      {"root id", R"({"$schema":"x","id":"person","properties":{"a":{}}})", "#/person= "},
      {"root id with slashes",
       R"({"$schema":"x","id":"schemas/person.json","properties":{"a":{}}})",
       "#/schemas/person.json= "},
      {"root without properties", R"({"$schema":"x","definitions":{"d":{"properties":{"a":{}}}}})",
       "#/definitions/d= "},
      {"empty properties still walk definitions", R"({"$schema":"x","properties":{},
        "definitions":{"d":{"type":"d","properties":{"a":{}}}}})",
       "#/definitions/d=d "},
      {"definitions below a schema without properties", R"({"$schema":"x","definitions":{
        "a":{"definitions":{"b":{"type":"b","properties":{"x":{}}}}}}})",
       "#/definitions/definitions/b=b "},
      {"the later in key order stays", R"({"$schema":"x","definitions":{
        "b":{"properties":{"geo":{"type":"from b","properties":{"x":{}}}}},
        "a":{"properties":{"geo":{"type":"from a","properties":{"x":{}}}}}}})",
       "#/definitions/a= #/definitions/b= #/definitions/properties/geo=from b "},
      {"a descendant replaces the root", R"({"$schema":"x","id":"properties/home","type":"root",
        "properties":{"home":{"type":"home","properties":{"a":{}}}}})",
       "#/properties/home=home "},
      {"a deeper id", R"({"$schema":"x","id":"definitions/properties/x","type":"root",
        "properties":{"a":{}}, "definitions":{"d":{"properties":{"x":{"type":"x",
        "properties":{"b":{}}}}}}})",
       "#/definitions/d= #/definitions/properties/x=x "},
      {"empty key", R"({"$schema":"x","definitions":{"":{"properties":{"a":{}}}}})",
       "#/definitions/= "},
      {"raw names", R"({"$schema":"x","definitions":{"a/b":{"properties":{"a":{}}}}})",
       "#/definitions/a/b= "},
      {"byte order across levels", R"({"$schema":"x","id":"definitionsX","type":"root",
        "properties":{"a":{}},
        "definitions":{"definitions":{"type":"d","properties":{"a":{}}},
          "z":{"definitions":{"q":{"type":"q","properties":{"a":{}}}}}},
        "Properties":{"pr":{"type":"pr","properties":{"a":{}}}}})",
       "#/definitions/definitions=d #/definitions/definitions/q=q #/definitionsX=root "
       "#/properties/pr=pr "},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(typesOf(row.input), row.want);
  }
}

TEST(ExtractTypes, FindsExactPathTexts) {
  base::Result<Root> result = Parse(R"({"$schema":"x","properties":{"a":{}},
    "definitions":{"address":{"properties":{"a":{}}},"x":{"properties":{"p":{"properties":{"q":{}}}}}}})");
  // ASSERT, because nothing after this makes sense without a parsed document.
  ASSERT_EQ(result.Err.Text, "");
  TypeMap types = result.Value.ExtractTypes();
  for (std::string_view text : {"#/", "#/definitions/address", "#/definitions/properties/p"}) {
    SCOPED_TRACE(text);
    // Stops before the next line would read through a null pointer.
    ASSERT_NE(types.find(text), nullptr);
    EXPECT_EQ(types.text(types.find(text)->Path), text);
  }
  // Near misses. "#/definitions/" would be the path of a definition with an empty name, which this
  // document does not have, and the text with "x" in it spells out a name that type paths leave
  // out.
  for (std::string_view text : {"", "#", "#/definitions", "#/definitions/", "definitions/address",
                                "#/definitions/x/properties/p", "#/definitions/address/"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(types.find(text), nullptr);
  }
}

// The plain definition of the walk, with whole path texts, to check the compact one against.
void walkWithTexts(const Root& root, const std::string& path, std::string_view name,
                   const Schema& s, std::map<std::string, const Schema*>& types) {
  // Plain assignment gives the replacing rule: a schema visited later under the same path takes
  // the place of the earlier one. Filing before the two loops, and definitions before properties,
  // keeps the order of the real walk.
  if (!s.Properties.empty()) types[path + "/" + std::string(name)] = &s;
  for (const Entry& entry : s.Definitions) {
    // The path is extended without the name of s, so schemas below different parents can end up
    // under one text. Recursion is fine here, as the test nests at most six levels.
    walkWithTexts(root, path + "/definitions", root.keyOf(entry), *entry.Value, types);
  }
  for (const Entry& entry : s.Properties) {
    walkWithTexts(root, path + "/properties", root.keyOf(entry), *entry.Value, types);
  }
}

TEST(ExtractTypes, AgreesWithWholePathTexts) {
  // Names chosen to make paths collide across levels and to sit next to the level names.
  static constexpr std::string_view kNames[] = {"",
                                                "a",
                                                "definitions",
                                                "properties",
                                                "definitions/",
                                                "properties/a",
                                                "definitions/a/b",
                                                "definitionsX",
                                                "propertie",
                                                "p/q",
                                                "#/",
                                                "#",
                                                "Z",
                                                "properties/definitions/a"};
  // The standard fixes the output of mt19937 for a given seed, so each run builds the same
  // documents. The remainder is used because the results of the standard distributions differ
  // between libraries.
  std::mt19937 random(12345);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    std::string text =
        R"({"$schema":"x","id":")" + std::string(kNames[pick(std::size(kNames))]) + "\"";
    // The number of nested schemas not yet closed.
    int open = 0;
    for (int step = 0; step < 40; ++step) {
      // 0 opens a definitions map and 1 a properties map, while 2 and 3 close a level. At six open
      // levels every action closes one, and with none open 2 and 3 do nothing.
      std::size_t action = pick(4);
      if (action < 2 && open < 6) {
        // The leading comma is always right, because each object starts with a member: the root
        // with "$schema", the others with "type". The names hold no quote or backslash, so they
        // can go in as they are.
        text += action == 0 ? R"(,"definitions":{")" : R"(,"properties":{")";
        // The step number serves as the type, so no two nested schemas of a document look alike
        // and a wrong winner shows in the texts.
        text += std::string(kNames[pick(std::size(kNames))]) + R"(":{"type":")" +
                std::to_string(step) + "\"";
        ++open;
      } else if (open > 0) {
        // One brace ends the schema, the other the map that holds it.
        text += "}}";
        --open;
      }
    }
    for (; open > 0; --open) text += "}}";
    text += "}";
    SCOPED_TRACE(text);
    base::Result<Root> result = Parse(text);
    ASSERT_EQ(result.Err.Text, "");
    std::map<std::string, const Schema*> want;
    // Both walks read the same parsed document, so how the parser treats a repeated member cannot
    // make them differ.
    walkWithTexts(result.Value, "#", result.Value.ID, result.Value, want);
    TypeMap types = result.Value.ExtractTypes();
    std::string got;
    for (const TypeEntry& entry : types.entries()) {
      got += types.text(entry.Path) + "=" + std::string(entry.Value->Type) + " ";
      // Compares addresses: looking up an entry's own text must lead back to that very entry.
      EXPECT_EQ(types.find(types.text(entry.Path)), &entry);
    }
    // std::map orders its string keys by bytes, so this also checks the order of the entries.
    std::string expected;
    for (const auto& [path, schema] : want)
      expected += path + "=" + std::string(schema->Type) + " ";
    ASSERT_EQ(got, expected);
  }
}

TEST(TypeMap, KeepsEveryNameOfAWideContainer) {
  // Enough names in one container that some share the hash the table keeps: each must still find
  // its own schema, and a later add must replace only its own. Every third name is added twice.
  constexpr std::size_t kNames = 200'000;
  // Both vectors get their full size at once, so the addresses handed to the map stay valid and
  // tell the two filings of a name apart.
  std::vector<Schema> first(kNames);
  std::vector<Schema> second(kNames);
  std::vector<std::string> names;
  // All names are in place before the first add, since a growing vector would move the strings
  // that the paths view.
  for (std::size_t i = 0; i < kNames; ++i) names.push_back("t" + std::to_string(i));
  TypeMap types;
  const std::uint32_t container = types.child(TypeMap::kRootContainer, MapKind::Definitions);
  for (std::size_t i = 0; i < kNames; ++i) types.add(container, names[i], &first[i]);
  for (std::size_t i = 0; i < kNames; i += 3) types.add(container, names[i], &second[i]);
  // Called after the last add and before the first lookup, as in ExtractTypes.
  types.finish();
  // A second filing under a known name replaces the schema and adds no entry.
  ASSERT_EQ(types.size(), kNames);
  for (std::size_t i = 0; i < kNames; ++i) {
    const TypeEntry* entry = types.find("#/definitions/" + names[i]);
    ASSERT_NE(entry, nullptr) << names[i];
    ASSERT_EQ(entry->Value, i % 3 == 0 ? &second[i] : &first[i]) << names[i];
    // Each name is "t" and digits, so one ending in "x" was never added, and no other name may be
    // returned for it.
    ASSERT_EQ(types.find("#/definitions/" + names[i] + "x"), nullptr) << names[i];
  }
  // The paths view the names, so the order is checked on a copy.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // The order is by bytes and not by number: t10 comes before t2.
  for (std::size_t i = 0; i < kNames; ++i) ASSERT_EQ(types.entries()[i].Path.Name, sorted[i]) << i;
}

TEST(ExtractTypes, StaysLinearOnDeepNesting) {
  // 100,000 levels through "properties": the path texts alone would need gigabytes.
  constexpr int kDepth = 100'000;
  std::string text = R"({"$schema":"x")";
  // Each round leaves the schema and its map open, so the next one nests inside; the loop below
  // closes both.
  for (int i = 0; i < kDepth; ++i) text += R"(,"properties":{"p":{"type":"t")";
  for (int i = 0; i < kDepth; ++i) text += "}}";
  text += "}";
  base::Result<Root> result = Parse(text);
  ASSERT_EQ(result.Err.Text, "");
  TypeMap types = result.Value.ExtractTypes();
  // The root and the levels below it are filed except the innermost, which has no properties: 1 +
  // 99,999 entries.
  ASSERT_EQ(types.size(), std::size_t{kDepth});
  // Entry 0 is the root at "#/". A shallower path sorts ahead of a deeper one, as its final "p" is
  // a prefix of "properties". Only two texts are built, because the text grows by 11 bytes a
  // level.
  EXPECT_EQ(types.text(types.entries()[1].Path), "#/properties/p");
  EXPECT_EQ(types.text(types.entries()[2].Path), "#/properties/properties/p");
}

}  // namespace
}  // namespace jsonschema
