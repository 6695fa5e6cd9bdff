// Showing run results in failed expectations, the same on every platform.
#include <ostream>

#include "tests/support/process.h"

namespace schemastruct_test {
namespace {

// Renders run results as a single line of text for failed expectations. Both PrintTo overloads
// send the child's output through printQuoted, and the StreamResult one prints its RunResult part
// through the other overload first.
void printQuoted(const std::string& text, std::ostream* out) {
  *out << '"';
  for (const char c : text) {
    // Unsigned, because a negative char would pass the < 0x20 test and index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      *out << "\\n";
    } else if (c == '\t') {
      *out << "\\t";
    } else if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (byte < 0x20 || byte == 0x7F) {
      // One hex digit per half byte: 0x1B becomes \x1b.
      const char* const kHex = "0123456789abcdef";
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    } else {
      *out << c;
    }
  }
  *out << '"';
}

}  // namespace

void PrintTo(const RunResult& result, std::ostream* out) {
  *out << "{status " << result.Status << ", stdout ";
  printQuoted(result.Stdout, out);
  *out << ", stderr ";
  printQuoted(result.Stderr, out);
  *out << "}";
}

void PrintTo(const StreamResult& result, std::ostream* out) {
  PrintTo(result.Run, out);
  *out << ", signal " << result.Signal;
}

}  // namespace schemastruct_test
