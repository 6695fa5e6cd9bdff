// Tests of the Go source writer: the layout of the text, byte for byte.
#include "writer.h"

#ifdef _WIN32
#include <io.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gostruct/naming.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/struct_draft.h"

namespace schemastruct {
namespace {

using schemastruct_test::DraftMap;
using schemastruct_test::FieldDraft;
using schemastruct_test::StructDraft;

StructDraft makeStruct(std::string_view name, std::vector<FieldDraft> fields) {
  return StructDraft{name, std::move(fields)};
}

// Held by pointer, so a table row takes over its model by moving the pointer while the draft
// itself stays put on the heap.
std::unique_ptr<DraftMap> makeMap(const std::vector<StructDraft>& structs) {
  return std::make_unique<DraftMap>(structs);
}

// Renders without a file behind the stream, so the whole text stays in the buffer however long it
// grows; the streamed test measures its file against this result.
std::string render(const gostruct::StructMap& structs, std::string_view package) {
  OutputStream w(platform::kNoFile, "memory");
  writeGoSource(w, structs, package);
  // Copied out because the stream, and its buffer with it, ends with this function.
  return std::string(w.buffered());
}

// The struct model of the person example: three structs, fields sorted by Go name.
std::unique_ptr<DraftMap> personModel() {
  return makeMap({
      makeStruct("Address", {{"number", "int"}, {"street_name", "string"}, {"ZIP", "string"}}),
      makeStruct("Employer", {{"remote", "bool"}, {"title", "string"}}),
      makeStruct("Person", {{"birth_date", "string"},
                            {"employer", "*Employer"},
                            {"extra", "undefined"},
                            {"home", "Address"},
                            {"name", "string"},
                            {"score", "float64"},
                            {"tags", "[]interface{}"}}),
  });
}

TEST(Writer, WritesThePersonExample) {
  // Go names drop each "_" and upper-case the first letter, while the tag keeps the key:
  // "street_name" gives Streetname. ZIP follows Streetname because the order goes by the bytes of
  // the Go names.
  EXPECT_EQ(render(personModel()->map(), "main"),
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
  // The unique_ptr makes a row move-only, so the table is a plain array, initialized in place; a
  // vector's initializer list would have to copy the rows.
  struct Row {
    std::string_view name;
    std::unique_ptr<DraftMap> structs;
    std::string_view package;
    std::string_view want;
  };
  // The "%" texts must come out as they are, never read as a format. The key "_" leaves an empty
  // Go name, so its line starts with three spaces: two of indent and the one before the type.
  Row rows[] = {
      {"no structs", makeMap({}), "main", "package main\n"},
      {"empty package name", makeMap({}), "", "package \n"},
      {"package name with spaces and %", makeMap({}), "my pkg %s", "package my pkg %s\n"},
      {"struct without fields", makeMap({makeStruct("Empty", {})}), "p",
       "package p\n\ntype Empty struct {\n}\n"},
      {"texts that are not valid Go are kept",
       makeMap({makeStruct("A.b", {{"2nd", "nil"}, {"first-name", "%v"}}),
                makeStruct("Ü", {{"ä é", "A/b"}})}),
       "main",
       "package main\n"
       "\ntype A.b struct {\n"
       "  2nd nil `json:\"2nd,omitempty\"`\n"
       "  First-name %v `json:\"first-name,omitempty\"`\n"
       "}\n"
       "\ntype Ü struct {\n"
       "  ä é A/b `json:\"ä é,omitempty\"`\n"
       "}\n"},
      {"a pointer to the field's own struct, its Go name written twice",
       makeMap(
           {makeStruct("T", {{"an_inline_object_with_a_long_key", "*Aninlineobjectwithalongkey"},
                             {"_", "*"}})}),
       "p",
       "package p\n"
       "\ntype T struct {\n"
       "  Aninlineobjectwithalongkey *Aninlineobjectwithalongkey "
       "`json:\"an_inline_object_with_a_long_key,omitempty\"`\n"
       "   * `json:\"_,omitempty\"`\n"
       "}\n"},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, as the rows share one expectation.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(render(row.structs->map(), row.package), row.want);
  }
}

// The text is the same whether it is collected whole or written out in flushes along the way.
TEST(Writer, StreamedTextEqualsTheTextRenderedInMemory) {
  std::vector<StructDraft> structs;
  std::vector<std::string> names;
  names.reserve(3000);
  // Starting at 100000 keeps the numbers at six digits, so byte order equals counting order:
  // Struct100000 to Struct102999, with Struct200000 after them all.
  for (int i = 0; i < 3000; ++i) names.push_back("Struct" + std::to_string(100000 + i));
  std::vector<FieldDraft> fields;
  for (int j = 0; j < 20; ++j) fields.push_back({"field_name_of_some_length", "string"});
  // The field list is passed by value, so each struct gets its own copy and the original serves
  // the next turn.
  for (const std::string& name : names) structs.push_back(makeStruct(name, fields));
  // Names longer than the buffer go out directly, in their place, derived a piece at a time; this
  // one's first letter lies past a quarter of a flush of nothing but "_", and its type names it
  // again.
  std::string huge(OutputStream::kFlushSize / 4, '_');
  huge += 'x';
  // Each turn adds one byte to the Go name and two to the key: the name comes to 1.5 flush sizes
  // plus its "X", the key to about 3.25 flush sizes, so both outgrow the buffer.
  for (std::size_t i = 0; i < 3 * OutputStream::kFlushSize / 2; ++i) huge += "h_";
  const std::string hugeName = gostruct::getGolangName(huge);
  const std::string hugeType = "*" + hugeName;
  structs.push_back(makeStruct("Struct200000", {{huge, hugeType}}));
  const std::unique_ptr<DraftMap> drafted = makeMap(structs);
  const gostruct::StructMap& map = drafted->map();
  const std::string whole = render(map, "big");
  // Stops the test if the text is too short to force flushes, since the comparison below would
  // then prove little.
  ASSERT_GT(whole.size(), 2 * OutputStream::kFlushSize);
  // The huge struct sorts last, so its single field line and closing brace must end the text.
  EXPECT_TRUE(whole.ends_with("  " + hugeName + " " + hugeType + " `json:\"" + huge +
                              ",omitempty\"`\n}\n"));

#ifdef __wasi__
  // WASI has no tmpfile(): a file in a scratch folder instead.
  const std::string dir = schemastruct_test::makeTestDir("writer_test");
  // With an empty folder name the path below would become "/out.go", at the root.
  ASSERT_NE(dir, "");
  // Opened for update because the same stream reads the text back, and in binary so that no
  // newline is translated.
  FILE* file = std::fopen((dir + "/out.go").c_str(), "w+b");
#else
  FILE* file = std::tmpfile();
#endif
  ASSERT_NE(file, nullptr);
#ifdef _WIN32
  // On Windows the stream is given the system handle behind the C descriptor, not the descriptor
  // itself.
  OutputStream w(_get_osfhandle(fileno(file)), "tmp");
#else
  OutputStream w(fileno(file), "tmp");
#endif
  writeGoSource(w, map, "big");
  EXPECT_LT(w.buffered().size(), OutputStream::kFlushSize);  // flushed along the way
  // The tail still in the buffer has to reach the file before it is read back.
  EXPECT_EQ(w.finish(false).Text, "");
  // One byte more than expected, so a file that is too long shows up as a wrong size instead of
  // being cut to fit.
  std::string written(whole.size() + 1, '\0');
  // The output went through the descriptor, which left the file position at the end of the text.
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
#ifdef __wasi__
  schemastruct_test::removeTree(dir);
#endif
  // Compared apart from the contents, so a failure reports two readable numbers.
  EXPECT_EQ(written.size(), whole.size());
  EXPECT_TRUE(written == whole);  // not shown whole: the text is megabytes long
}

}  // namespace
}  // namespace schemastruct
