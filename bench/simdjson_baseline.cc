// The baseline: load a file and parse it with simdjson's DOM API, printing nothing.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "simdjson.h"

// Usage: simdjson_baseline FILE [MAX_DEPTH]; exits 1 when loading or parsing fails. The default
// depth limit is simdjson's own (1024); the deep inputs need a larger one.
int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 2 || args.size() > 3) {
    std::fputs("usage: simdjson_baseline FILE [MAX_DEPTH]\n", stderr);
    return 2;
  }
  simdjson::padded_string text;
  if (simdjson::padded_string::load(args[1]).get(text) != simdjson::SUCCESS) {
    std::fprintf(stderr, "simdjson_baseline: cannot load %s\n", args[1]);
    return 1;
  }
  const std::size_t maxDepth =
      args.size() == 3 ? std::strtoull(args[2], nullptr, 10) : simdjson::DEFAULT_MAX_DEPTH;
  simdjson::dom::parser parser;
  if (parser.allocate(text.size(), maxDepth) != simdjson::SUCCESS) {
    std::fputs("simdjson_baseline: cannot allocate the parser\n", stderr);
    return 1;
  }
  simdjson::dom::element root;
  if (const auto err = parser.parse(text).get(root); err != simdjson::SUCCESS) {
    std::fprintf(stderr, "simdjson_baseline: %s\n", simdjson::error_message(err));
    return 1;
  }
  return 0;
}
