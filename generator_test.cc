// The struct model: struct names, field names, type texts and the collision rules.
#include "generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"

namespace schemastruct {
namespace {

// The struct map in its order as "Name(type path){GoName Type jsonName; ...}" items.
std::string modelOf(std::string_view text) {
  // This local has to stay alive until the text is built, because property keys, and Go names
  // equal to their key, are views into the parsed Root.
  base::Result<jsonschema::Root> parsed = jsonschema::Parse(text);
  // An empty string is a valid model, that of a document in which no schema has properties, so a
  // parse failure gets its own prefix and can't pass for one.
  if (parsed.Err) return "error: " + parsed.Err.Text;
  // The Generator is a temporary that only refers to the Root. The returned map owns its Types and
  // Names, so it stays usable after the Generator is gone.
  const StructMap structs = Generator(parsed.Value).CreateStructs();
  std::string out;
  // Nothing is sorted here, so a struct or field that the generator puts in the wrong place makes
  // the comparison fail.
  for (const Struct& s : structs.Structs) {
    if (!out.empty()) out += ' ';
    // The ID is turned into text by the type map stored in the same struct map, which holds the
    // containers the ID refers to.
    out.append(s.Name).append("(").append(structs.Types.text(s.ID)).append("){");
    for (const Field& f : s.Fields) {
      // The first field is recognised by its address, so the loop variable must remain a reference
      // into the run; a copy would never match and each field would get a separator.
      if (&f != s.Fields.data()) out += "; ";
      // Empty parts still leave their spaces: the key "_" has the empty Go name and, with own
      // properties, the type "*", which prints as " * _".
      out.append(f.Name).append(" ").append(f.Type).append(" ").append(f.JSONName);
    }
    out += '}';
  }
  return out;
}

// One table case: a label for failure messages, the JSON document, and the complete text expected
// from modelOf. The views point at string literals, so tables can be constexpr.
struct Row {
  std::string_view name, input, want;
};

void expectModels(const Row* begin, const Row* end) {
  for (const Row* row = begin; row != end; ++row) {
    // The trace lasts for one turn of the loop, so a failure names just the row that caused it.
    SCOPED_TRACE(row->name);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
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
  // "street_name" becomes "Streetname": the underscore goes and the letter after it stays
  // lower-case. ZIP comes last because 'Z' is above 'S' in byte order. "home" takes the referenced
  // struct's name without a star, while "employer" has its own properties and gets a pointer. The
  // "items" of "tags" do not affect its type, and "extra" has no type at all, hence undefined.
  EXPECT_EQ(modelOf(kPerson),
            "Address(#/definitions/address){Number int number; Streetname string street_name; "
            "ZIP string ZIP} "
            "Employer(#/properties/employer){Remote bool remote; Title string title} "
            "Person(#/person){Birthdate string birth_date; Employer *Employer employer; "
            "Extra undefined extra; Home Address home; Name string name; Score float64 score; "
            "Tags []interface{} tags}");
}

TEST(Generator, ChoosesTypeTexts) {
  // The rows follow the order of the decision: a reference found in the type map, then own
  // properties, then the type name, else undefined. A definition without properties has no entry,
  // so "work" falls back to string. Type paths leave out the names of outer definitions: "country"
  // inside "phone" is "#/definitions/definitions/country", so the reference spelled with "phone"
  // finds nothing.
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

TEST(Generator, SettlesNameCollisionsByByteOrder) {
  // The winner follows from single bytes. '_' (0x5F) is below 'b' (0x62), so "foo_bar" comes
  // before "foobar" and the latter stays; 'Z' is below 'z', so "zIP" beats "ZIP". Among paths
  // "#/address" precedes "#/definitions/address", which precedes "#/properties/address". In the
  // row with many fields the key "a" comes last but its Go name "A" belongs second, which forces
  // the sort by name.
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
  // In the last row the struct name is taken after "#/" is removed: "schemas/my_doc#/x_y" ends in
  // the segment "my_docx_y", giving "Mydocxy", while the printed type path keeps the id as
  // written.
  expectModels(std::begin(kRows), std::end(kRows));
}

}  // namespace
}  // namespace schemastruct
