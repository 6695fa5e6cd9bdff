// The struct model: struct names, field names, type texts and the collision rules.
#include "gostruct/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "gostruct/naming.h"
#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"

namespace gostruct {
namespace {

// The struct map in its order as "Name(type path){GoName Type jsonName; ...}" items.
std::string modelOf(std::string_view text) {
  base::Result<jsonschema::Root> parsed = jsonschema::Parse(text);
  // A document the parser refuses gives a text that no expected model equals, so a slip in a
  // test's JSON shows with the parser's message.
  if (parsed.Err) return "error: " + parsed.Err.Text;
  // The map keeps a pointer to the document, so `parsed` has to outlive `structs`; the Generator
  // holds only a reference and may be a temporary.
  const StructMap structs = Generator(parsed.Value).CreateStructs();
  std::string out;
  for (const Struct& s : structs.Structs) {
    // A space goes only between items, so a map without structs gives the empty text that one row
    // below expects.
    if (!out.empty()) out += ' ';
    out.append(s.Name).append("(").append(structs.Types.text(s.ID)).append("){");
    for (const Field& f : s.Fields) {
      if (&f != s.Fields.data()) out += "; ";
      out.append(fieldName(structs, f)).append(" ").append(fieldType(structs, f)).append(" ");
      out.append(fieldJSONName(structs, f));
    }
    out += '}';
  }
  return out;
}

struct Row {
  std::string_view name, input, want;
};

void expectModels(const Row* begin, const Row* end) {
  for (const Row* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(modelOf(row->input), row->want);
  }
}

TEST(Generator, BuildsTheWorkedExample) {
  static constexpr std::string_view kPerson = R"({
    "$schema": "example",
    "id": "person",
    "type": "object",
    "definitions": {
      "address": {
        "type": "object",
        "properties": {
          "street_name": { "type": "string" },
          "number": { "type": "integer" },
          "ZIP": { "type": "string" }
        }
      }
    },
    "properties": {
      "name": { "type": "string" },
      "home": { "$ref": "#/definitions/address" },
      "employer": {
        "type": "object",
        "properties": {
          "title": { "type": "string" },
          "remote": { "type": "boolean" }
        }
      },
      "tags": { "type": "array", "items": { "type": "string" } },
      "birth_date": { "type": "string" },
      "score": { "type": "number" },
      "extra": {}
    }
  })";
  // Address's keys arrive in byte order as ZIP, number, street_name, whose Go names ZIP, Number,
  // Streetname do not ascend, so its fields go through the sort. Person's keys give ascending
  // names and skip it. The structs themselves stand in the order of their names.
  EXPECT_EQ(modelOf(kPerson),
            "Address(#/definitions/address){Number int number; Streetname string street_name; "
            "ZIP string ZIP} "
            "Employer(#/properties/employer){Remote bool remote; Title string title} "
            "Person(#/person){Birthdate string birth_date; Employer *Employer employer; "
            "Extra undefined extra; Home Address home; Name string name; Score float64 score; "
            "Tags []interface{} tags}");
}

// getType tries a reference equal to a type path, then own properties, then the type name. So
// `away`, whose reference matches nothing and whose type is integer, comes out as int.
TEST(Generator, ChoosesTypeTexts) {
  // Schemas without properties get no type path, so a reference to one matches nothing. Path texts
  // are compared whole: the country inside phone has the path #/definitions/definitions/country,
  // without phone, so `a` matches while `b`, which spells phone out, does not.
  static constexpr Row kRows[] = {
      {"no schema has a property",
       R"({"$schema":"x","type":"object","properties":{},
           "definitions":{"a":{"type":"object"},"b":{"properties":{}}}})",
       ""},
      {"every type name",
       R"({"$schema":"x","id":"t","properties":{"a":{"type":"array"},"b":{"type":"boolean"},
           "c":{"type":"integer"},"d":{"type":"null"},"e":{"type":"number"},
           "f":{"type":"object"},"g":{"type":"string"},"h":{}}})",
       "T(#/t){A []interface{} a; B bool b; C int c; D nil d; E float64 e; F interface{} f; "
       "G string g; H undefined h}"},
      {"type names only match exactly",
       R"({"$schema":"x","id":"t","properties":{"a":{"type":"Object"},"b":{"type":"STRING"},
           "c":{"type":"int"},"d":{"type":"float"},"e":{"type":""},"f":{"type":"string "},
           "g":{"type":"strin"}}})",
       "T(#/t){A undefined a; B undefined b; C undefined c; D undefined d; E undefined e; "
       "F undefined f; G undefined g}"},
      {"a reference to a definition without properties falls through to the type",
       R"({"$schema":"x","id":"t","definitions":{"address":{"type":"object"}},
           "properties":{"home":{"$ref":"#/definitions/address"},
             "work":{"$ref":"#/definitions/address","type":"string"},
             "away":{"$ref":"#/definitions/missing","type":"integer"}}})",
       "T(#/t){Away int away; Home undefined home; Work string work}"},
      {"a matching reference wins over own properties",
       R"({"$schema":"x","id":"t","definitions":{"address":{"properties":{"street":{}}}},
           "properties":{"home":{"$ref":"#/definitions/address","type":"string",
             "properties":{"x":{"type":"integer"}}}}})",
       "Address(#/definitions/address){Street undefined street} "
       "Home(#/properties/home){X int x} T(#/t){Home Address home}"},
      {"a reference must be the type path text exactly",
       R"({"$schema":"x","id":"t","definitions":{"phone":{"definitions":{
             "country":{"properties":{"iso":{"type":"string"}}}}}},
           "properties":{"a":{"$ref":"#/definitions/definitions/country"},
             "b":{"$ref":"#/definitions/phone/definitions/country"},
             "c":{"$ref":"#/definitions/definitions/country/"},
             "d":{"$ref":"definitions/definitions/country"}}})",
       "Country(#/definitions/definitions/country){Iso string iso} "
       "T(#/t){A Country a; B undefined b; C undefined c; D undefined d}"},
      {"own properties make a pointer whatever the type",
       R"({"$schema":"x","id":"t","properties":{
           "plain":{"type":"object"},
           "inline":{"type":"object","properties":{"x":{}}},
           "typed_inline":{"type":"string","properties":{"y":{}}}}})",
       "Inline(#/properties/inline){X undefined x} T(#/t){Inline *Inline inline; "
       "Plain interface{} plain; Typedinline *Typedinline typed_inline} "
       "Typedinline(#/properties/typed_inline){Y undefined y}"},
      {"a root without id is Root, and so is a reference to it",
       R"({"$schema":"x","properties":{"self":{"$ref":"#/"},"other":{"$ref":"#"}}})",
       "Root(#/){Other undefined other; Self Root self}"},
  };
  expectModels(std::begin(kRows), std::end(kRows));
}

// Byte values pick the winner, not the order in the document: "_" (0x5F) sorts before "b" (0x62),
// so foobar beats foo_bar though it is written first, and #/properties/address beats
// #/definitions/address.
TEST(Generator, SettlesNameCollisionsByByteOrder) {
  // In the last row the leading #/ is removed, the slash after schemas starts the name over,
  // my_doc gives Mydoc, the inner #/ is removed, and x_y adds xy in lower case because the name
  // has already begun.
  static constexpr Row kRows[] = {
      {"foo_bar and foobar give one field, from foobar",
       R"({"$schema":"x","id":"t","properties":{"foobar":{"type":"integer"},
           "foo_bar":{"type":"string"}}})",
       "T(#/t){Foobar int foobar}"},
      {"fields sort by Go name, and a capital key loses to its lower-case twin",
       R"({"$schema":"x","id":"t","properties":{"zIP":{"type":"integer"},"ZIP":{"type":"string"},
           "number":{},"_a":{"type":"boolean"},"2nd":{}}})",
       "T(#/t){2nd undefined 2nd; A bool _a; Number undefined number; ZIP int zIP}"},
      {"a property named _ has the empty Go name, its object the struct name Root",
       R"({"$schema":"x","id":"t","properties":{"_":{"properties":{"x":{"type":"integer"}}}}})",
       "Root(#/properties/_){X int x} T(#/t){ * _}"},
      {"a property a/b with properties",
       R"({"$schema":"x","id":"t","properties":{"a/b":{"properties":{"x":{}}}}})",
       "B(#/properties/a/b){X undefined x} T(#/t){A/b *A/b a/b}"},
      {"one struct per name, from the later type path",
       R"({"$schema":"x","id":"t",
           "definitions":{"address":{"properties":{"street":{}}}},
           "properties":{"address":{"properties":{"line":{"type":"string"}}}}})",
       "Address(#/properties/address){Line string line} T(#/t){Address *Address address}"},
      {"the root loses its name to a later path",
       R"({"$schema":"x","id":"address","properties":{"n":{}},
           "definitions":{"address":{"properties":{"street":{}}}}})",
       "Address(#/definitions/address){Street undefined street}"},
      {"many fields out of Go-name order, one of them with the empty Go name",
       R"({"$schema":"x","id":"t","properties":{"":{},"a":{},"B":{},"C":{},"D":{},"E":{},"F":{},
           "G":{},"H":{},"I":{},"J":{},"K":{},"L":{},"M":{},"N":{},"O":{},"P":{},"Q":{}}})",
       "T(#/t){ undefined ; A undefined a; B undefined B; C undefined C; D undefined D; "
       "E undefined E; F undefined F; G undefined G; H undefined H; I undefined I; J undefined J; "
       "K undefined K; L undefined L; M undefined M; N undefined N; O undefined O; P undefined P; "
       "Q undefined Q}"},
      {"a removed hash-slash joins the id into one segment",
       R"({"$schema":"x","id":"schemas/my_doc#/x_y","properties":{"n":{}}})",
       "Mydocxy(#/schemas/my_doc#/x_y){N undefined n}"},
  };
  expectModels(std::begin(kRows), std::end(kRows));
}

// The model of one struct "t" with the keys, each of an empty schema, as the rules make it: one
// field per Go name, sorted by it, from the later key.
struct KeySet {
  std::string Document;
  std::string Want;
};

// The expected text comes from a standard sort instead of the builder's own, so the two can
// disagree when field order breaks. The naming rule is shared through getGolangName and has its
// own tests.
KeySet keySet(std::vector<std::string> keys) {
  // std::string compares bytes as unsigned, the order that decides which key is later. Sorting
  // also makes equal keys neighbours, which unique needs; the made keys can repeat.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  KeySet set{R"({"$schema":"x","id":"t","properties":{)", "T(#/t){"};
  std::vector<std::pair<std::string, std::string>> fields;  // Go name and key
  for (const std::string& key : keys) {
    if (!fields.empty()) set.Document += ',';
    set.Document += '"';
    for (const char c : key) {
      if (static_cast<unsigned char>(c) < 0x20) {
        set.Document += "\\u00";
        set.Document += base::kHexDigits[c >> 4];
        set.Document += base::kHexDigits[c & 0xF];
      } else {
        set.Document += c;
      }
    }
    set.Document += R"(":{})";
    fields.emplace_back(getGolangName(key), key);
  }
  set.Document += "}}";
  // The sort has to be stable: fields of one Go name then stay in key order, and the last of a run
  // is the later key.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool first = true;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Ab, _ab, a_b and ab, in that byte order, share the Go name Ab; the first three are skipped
    // and the field reads "Ab undefined ab".
    if (i + 1 < fields.size() && fields[i + 1].first == fields[i].first) continue;
    // The index cannot tell which field is written first, since the entry at 0 may have been
    // skipped.
    if (!first) set.Want += "; ";
    first = false;
    set.Want.append(fields[i].first).append(" undefined ").append(fields[i].second);
  }
  set.Want += '}';
  return set;
}

// Keys of a few letters, "_" and a zero byte, from a fixed sequence: Go names that share long
// prefixes, collide and meet "_" at every place of their 8-byte pieces.
std::vector<std::string> madeKeys(std::size_t count, std::size_t longest, std::uint32_t seed) {
  // The explicit length keeps the zero byte, which would otherwise end the view. The letters come
  // first so that the smaller modulus below picks letters alone.
  constexpr std::string_view kBytes{"aAb_\0", 5};
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1664525 + 1013904223;
    // The shift binds tighter than the mask, so this is a run of 0 to 7 letters, which moves the
    // bytes after it to different places within their 8-byte pieces.
    std::string key(seed >> 8 & 7, 'a');  // a shared run of "a"
    const std::size_t length = (seed >> 12) % longest;
    for (std::size_t j = 0; j < length; ++j) {
      seed = seed * 1664525 + 1013904223;
      // Only the first 12 drawn bytes can be "_" or zero; with the run in front, neither stands
      // past offset 18.
      key += kBytes[(seed >> 16) % (j < 12 ? 5 : 3)];
    }
    keys.push_back(key);
  }
  return keys;
}

TEST(Generator, SortsFieldsByGoNamesHoweverTheKeysRun) {
  std::vector<std::string> ordered;
  // Sorted by bytes, these are in Go-name order too: field_10 comes before field_2 just as Field10
  // comes before Field2.
  for (int i = 0; i < 300; ++i) ordered.push_back("field_" + std::to_string(i));
  std::vector<std::string> oneOutOfOrder = ordered;
  // "F" sorts before "f", so this key comes first, and field_0 right after it breaks the ascent of
  // the Go names. It then loses Field17 to the later key field_17.
  oneOutOfOrder.push_back("Field_17");
  std::vector<std::string> longOrdered;
  for (int i = 0; i < 50; ++i) longOrdered.push_back(std::string(90, 'k') + std::to_string(i));
  std::vector<std::string> longTwins = longOrdered;
  // Dropping "_" turns _1_7 into 17, and as "_" sorts after "1", this key beats the plain one. The
  // key with the capital K below sorts first and loses to its twin ending in 3.
  longTwins.push_back(std::string(90, 'k') + "_1_7");
  longTwins.push_back("K" + std::string(89, 'k') + "3");

  // In the second row, the key ending in a zero byte has a Go name one byte longer than Abcdefgh,
  // so it must remain a field of its own.
  const struct {
    std::string_view name;
    std::vector<std::string> keys;
  } rows[] = {
      {"case twins and underscores", {"ab", "Ab", "a_b", "_ab", "b", "B_", "a", "A", "_", ""}},
      {"underscores at the ends of 8-byte pieces",
       {"abcdefg_h", "abcdefgh_", "Abcdefgh", "abcdefgh", "abcdefghi", "abcdefg_hi", "abcdefghh",
        "a_bcdefghi", std::string("abcdefgh\0", 9)}},
      {"a few made keys", madeKeys(20, 24, 1)},
      {"many made keys", madeKeys(400, 24, 2)},
      {"many long made keys", madeKeys(200, 160, 3)},
      {"keys in Go-name order", ordered},
      {"one key out of Go-name order", oneOutOfOrder},
      {"long keys in Go-name order", longOrdered},
      {"long keys with twins", longTwins},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const KeySet set = keySet(row.keys);
    EXPECT_EQ(modelOf(set.Document), set.Want);
  }
}

}  // namespace
}  // namespace gostruct
