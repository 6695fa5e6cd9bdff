// Writing a host path as one path element.
#include "platform/host_path.h"

namespace platform {

// Escaping '%' too keeps the form reversible: "a/b" gives "a%2Fb", while a typed "a%2Fb" gives
// "a%252Fb".
std::string encodeHostPath(std::string_view path) {
  if (path == "." || path == "..") {
    std::string dots;
    for (std::size_t i = 0; i < path.size(); ++i) dots.append("%2E");
    return dots;
  }
  std::string element;
  // A lower bound only: each escape adds two bytes.
  element.reserve(path.size());
  for (const char c : path) {
    if (c == '%') {
      element.append("%25");
    } else if (c == '/') {
      element.append("%2F");
    } else {
      element.push_back(c);
    }
  }
  return element;
}

}  // namespace platform
