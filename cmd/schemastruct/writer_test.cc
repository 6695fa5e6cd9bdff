// Tests of the Go source writer: the layout of the text, byte for byte.
#include "writer.h"

#ifdef _WIN32
#include <io.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/test_dir.h"
#include "struct_draft.h"

namespace schemastruct {
namespace {

StructDraft makeStruct(std::string_view name, std::vector<Field> fields) {
  return StructDraft{name, std::move(fields)};
}

StructMap makeMap(const std::vector<StructDraft>& structs) { return structMapOf(structs); }

std::string render(const StructMap& structs, std::string_view package) {
  OutputStream w(platform::kNoFile, "memory");
  writeGoSource(w, structs, package);
  return std::string(w.buffered());
}

// The struct model of the person example: three structs, fields sorted by Go name.
StructMap personModel() {
  return makeMap({
      makeStruct("Address", {{"Number", "number", "int"},
                             {"Streetname", "street_name", "string"},
                             {"ZIP", "ZIP", "string"}}),
      makeStruct("Employer", {{"Remote", "remote", "bool"}, {"Title", "title", "string"}}),
      makeStruct("Person", {{"Birthdate", "birth_date", "string"},
                            {"Employer", "employer", "*Employer"},
                            {"Extra", "extra", "undefined"},
                            {"Home", "home", "Address"},
                            {"Name", "name", "string"},
                            {"Score", "score", "float64"},
                            {"Tags", "tags", "[]interface{}"}}),
  });
}

TEST(Writer, WritesThePersonExample) {
  EXPECT_EQ(render(personModel(), "main"),
            "package main\n"
            "\n"
            "type Address struct {\n"
            "  Number int `json:\"number,omitempty\"`\n"
            "  Streetname string `json:\"street_name,omitempty\"`\n"
            "  ZIP string `json:\"ZIP,omitempty\"`\n"
            "}\n"
            "\n"
            "type Employer struct {\n"
            "  Remote bool `json:\"remote,omitempty\"`\n"
            "  Title string `json:\"title,omitempty\"`\n"
            "}\n"
            "\n"
            "type Person struct {\n"
            "  Birthdate string `json:\"birth_date,omitempty\"`\n"
            "  Employer *Employer `json:\"employer,omitempty\"`\n"
            "  Extra undefined `json:\"extra,omitempty\"`\n"
            "  Home Address `json:\"home,omitempty\"`\n"
            "  Name string `json:\"name,omitempty\"`\n"
            "  Score float64 `json:\"score,omitempty\"`\n"
            "  Tags []interface{} `json:\"tags,omitempty\"`\n"
            "}\n");
}

TEST(Writer, LaysOutEdgeCasesByteForByte) {
  struct Row {
    std::string_view name;
    StructMap structs;
    std::string_view package;
    std::string_view want;
  };
  Row rows[] = {
      {"no structs", makeMap({}), "main", "package main\n"},
      {"empty package name", makeMap({}), "", "package \n"},
      {"package name with spaces and %", makeMap({}), "my pkg %s", "package my pkg %s\n"},
      {"struct without fields", makeMap({makeStruct("Empty", {})}), "p",
       "package p\n\ntype Empty struct {\n}\n"},
      {"texts that are not valid Go are kept",
       makeMap({makeStruct("A.b", {{"2nd", "2nd", "nil"}, {"First-name", "first-name", "%v"}}),
                makeStruct("Ü", {{"Ä", "ä é", "A/b"}})}),
       "main",
       "package main\n"
       "\ntype A.b struct {\n"
       "  2nd nil `json:\"2nd,omitempty\"`\n"
       "  First-name %v `json:\"first-name,omitempty\"`\n"
       "}\n"
       "\ntype Ü struct {\n"
       "  Ä A/b `json:\"ä é,omitempty\"`\n"
       "}\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(render(row.structs, row.package), row.want);
  }
}

// The text is the same whether it is collected whole or written out in flushes along the way.
TEST(Writer, StreamedTextEqualsTheTextRenderedInMemory) {
  std::vector<StructDraft> structs;
  std::vector<std::string> names;
  names.reserve(3000);
  for (int i = 0; i < 3000; ++i) names.push_back("Struct" + std::to_string(100000 + i));
  std::vector<Field> fields;
  for (int j = 0; j < 20; ++j) fields.push_back({"FieldNameOfSomeLength", "field_json", "string"});
  for (const std::string& name : names) structs.push_back(makeStruct(name, fields));
  // Names longer than the buffer go out directly, in their place.
  const std::string huge(3 * OutputStream::kFlushSize, 'h');
  structs.push_back(makeStruct("Struct200000", {{huge, huge, "string"}}));
  const StructMap map = makeMap(structs);
  const std::string whole = render(map, "big");
  ASSERT_GT(whole.size(), 2 * OutputStream::kFlushSize);

#ifdef __wasi__
  // WASI has no tmpfile(): a file in a scratch folder instead.
  const std::string dir = platform::makeTestDir("writer_test");
  ASSERT_NE(dir, "");
  FILE* file = std::fopen((dir + "/out.go").c_str(), "w+b");
#else
  FILE* file = std::tmpfile();
#endif
  ASSERT_NE(file, nullptr);
#ifdef _WIN32
  OutputStream w(_get_osfhandle(fileno(file)), "tmp");
#else
  OutputStream w(fileno(file), "tmp");
#endif
  writeGoSource(w, map, "big");
  EXPECT_LT(w.buffered().size(), OutputStream::kFlushSize);  // flushed along the way
  EXPECT_EQ(w.finish(false).Text, "");
  std::string written(whole.size() + 1, '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
#ifdef __wasi__
  platform::removeTree(dir);
#endif
  EXPECT_EQ(written.size(), whole.size());
  EXPECT_TRUE(written == whole);  // not shown whole: the text is megabytes long
}

}  // namespace
}  // namespace schemastruct
