// The JSON parsing conformance files, when the shared data folder is present.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "jsonschema/jsonschema.h"
#include "tests/support/scratch_dir.h"

namespace jsonschema {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether Parse refuses the text with a syntax error. Its internal error, the reader refusing a
// text that the syntax check accepts, fails the test whatever the file.
bool isSyntaxError(const std::string& text) {
  const std::string error = Parse(text).Err.Text;
  EXPECT_FALSE(error.starts_with("internal error")) << error;
  return error.starts_with("syntax error at line ");
}

// The implementation-defined cases, settled by the grammar rules: numbers of any size or precision
// are grammar only; any byte inside a string is accepted (invalid UTF-8 and lone surrogate escapes
// become U+FFFD); a byte-order mark or a text in UTF-16 is refused, since the grammar has neither.
bool acceptsImplementationDefined(const std::string& name) {
  return !(name.find("BOM") != std::string::npos || name.find("UTF-16") != std::string::npos ||
           name.find("utf16") != std::string::npos);
}

TEST(Conformance, AcceptsValidAndRefusesInvalidJSON) {
  const std::string folder = std::string(SHARED_DIR) + "/conformance/jsontestsuite";
  if (!schemastruct_test::isDirectory(folder)) GTEST_SKIP() << "no conformance files at " << folder;
  int checked = 0;
  for (const std::string& file : schemastruct_test::filesBelow(folder)) {
    const std::string name = file.substr(file.find_last_of("/\\") + 1);
    if (!name.ends_with(".json")) continue;
    SCOPED_TRACE(file);
    bool refused = isSyntaxError(readAll(file));
    if (name.starts_with("y_")) {
      EXPECT_FALSE(refused);
    } else if (name.starts_with("n_")) {
      EXPECT_TRUE(refused);
    } else if (name.starts_with("i_")) {
      EXPECT_EQ(!refused, acceptsImplementationDefined(name));
    } else {
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace jsonschema
