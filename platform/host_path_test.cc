// Tests of the one-element form of host paths that the WebAssembly build hands its front end.
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace platform {
namespace {

// The front end's side: every "%XX" back to its byte.
std::string decode(std::string_view element) {
  std::string path;
  for (std::size_t i = 0; i < element.size(); ++i) {
    // Two characters must follow the '%'. In "dir%2F" it is at 3 and 3 + 2 < 6, so an escape at
    // the very end still counts.
    if (element[i] == '%' && i + 2 < element.size()) {
      const std::string hex(element.substr(i + 1, 2));
      // std::stoi throws when no hex digit leads; the input here comes from encodeHostPath, which
      // writes only %25, %2F and %2E.
      path.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
      // With the loop's own ++i this passes the whole escape, and the decoded byte is not looked
      // at again: "%252F" gives "%2F", not "/".
      i += 2;
    } else {
      path.push_back(element[i]);
    }
  }
  return path;
}

// Each row is checked for its exact element, for holding no slash, and for decoding back to the
// path.
TEST(HostPath, EncodesAPathAsOneElementTheFrontEndDecodesBack) {
  struct Row {
    std::string_view name;
    std::string path;
    std::string element;
  };
  const Row rows[] = {
      {"a plain name", "schema.json", "schema.json"},
      {"a relative path", "dir/sub/schema.json", "dir%2Fsub%2Fschema.json"},
      {"an absolute path", "/tmp/x.go", "%2Ftmp%2Fx.go"},
      {"a percent sign", "100%.json", "100%25.json"},
      {"an encoded slash typed as it is", "a%2Fb", "a%252Fb"},
      {"the directory itself", ".", "%2E"},
      {"its parent", "..", "%2E%2E"},
      {"three dots are a name", "...", "..."},
      {"dots before a slash", "../x/./y", "..%2Fx%2F.%2Fy"},
      {"a trailing slash", "dir/", "dir%2F"},
      {"backslashes and a drive letter", "C:\\dir\\x.json", "C:\\dir\\x.json"},
      {"a UNC path", "\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"bytes of 0x80 and more", "caf\xc3\xa9/\xff", "caf\xc3\xa9%2F\xff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string element = encodeHostPath(row.path);
    EXPECT_EQ(element, row.element);
    EXPECT_EQ(element.find('/'), std::string::npos);
    EXPECT_EQ(decode(element), row.path);
  }
}

// No element is made up for an empty path; openPath and statPath refuse it before they encode.
TEST(HostPath, AnEmptyPathStaysEmpty) { EXPECT_EQ(encodeHostPath(""), ""); }

}  // namespace
}  // namespace platform
