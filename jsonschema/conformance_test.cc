// The JSON parsing conformance files, when the shared data folder is present.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "jsonschema/jsonschema.h"

namespace jsonschema {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isSyntaxError(const std::string& text) {
  return Parse(text).Err.Text.starts_with("syntax error at line ");
}

// The implementation-defined cases, settled by the grammar rules: numbers of any size or precision
// are grammar only; any byte inside a string is accepted (invalid UTF-8 and lone surrogate escapes
// become U+FFFD); a byte-order mark or a text in UTF-16 is refused, since the grammar has neither.
bool acceptsImplementationDefined(const std::string& name) {
  return !(name.find("BOM") != std::string::npos || name.find("UTF-16") != std::string::npos ||
           name.find("utf16") != std::string::npos);
}

TEST(Conformance, AcceptsValidAndRefusesInvalidJSON) {
  fs::path folder = fs::path(SHARED_DIR) / "conformance" / "jsontestsuite";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no conformance files at " << folder;
  int checked = 0;
  for (const auto& file : fs::recursive_directory_iterator(folder)) {
    std::string name = file.path().filename().string();
    if (!file.is_regular_file() || !name.ends_with(".json")) continue;
    SCOPED_TRACE(file.path().string());
    bool refused = isSyntaxError(readAll(file.path()));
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
