// The byte-level half of the reader: whitespace, string literals, numbers and literals, values
// that are read past, and syntax errors named by their place in the grammar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jsonschema/char_class.h"

namespace jsonschema {

// Where in the grammar the reader stood when the text went wrong.
enum class Place : std::uint8_t {
  ValueStart,
  ObjectKey,
  AfterKey,
  AfterMember,
  AfterElement,
  InString,
  InEscape,
  InUnicodeEscape,
  InNumber,
  InLiteral,
  AfterTopLevel,
};

// Walks a JSON text with a position that only moves forward. Every check fails with the syntax
// error that names the first offending byte (or the early end) and its place; values that are
// read past keep their open containers on an explicit stack, so no depth costs call stack.
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text)
      : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

 protected:
  void skipWhitespace() {
    // Most tokens follow each other directly or after a single space; longer runs are indentation.
    if (p_ < end_ && kWhitespace[byteOf(*p_)]) {
      ++p_;
      if (p_ < end_ && kWhitespace[byteOf(*p_)]) p_ = findNonWhitespace(p_, end_);
    }
  }

  // Checks the string literal at p_ and returns its raw contents between the quotes; `escaped`
  // and `nonASCII` are set when the contents hold an escape or a byte of 0x80 or more.
  bool scanString(std::string_view& raw, bool& escaped, bool& nonASCII) {
    const char* start = ++p_;
    p_ = findStringStop(p_, end_, nonASCII);
    if (p_ < end_ && *p_ == '"') [[likely]] {
      raw = {start, static_cast<std::size_t>(p_ - start)};
      ++p_;
      return true;
    }
    return scanStringRest(start, raw, escaped, nonASCII);
  }

  // Reads past the string literal at p_, checking it.
  bool skipString() {
    std::string_view raw;
    bool escaped = false;
    bool nonASCII = false;
    return scanString(raw, escaped, nonASCII);
  }

  // Reads past one value at p_ (whitespace before it skipped), checking it.
  bool skip() { return skipOpen(false); }
  // Reads past the rest of `objects` open objects, p_ standing after one of their members.
  bool skipRestOf(std::size_t objects) {
    containers_.assign(objects, '{');
    return skipOpen(true);
  }
  bool readLiteral(std::string_view literal);
  bool skipNumber();
  [[gnu::cold]] bool failAt(const char* at, Place place, std::string_view literal = {});

  std::string_view text_;
  const char* p_;
  const char* end_;
  std::string syntaxError_;

 private:
  bool skipOpen(bool afterValue);
  bool skipKeyAndColon();
  bool scanStringRest(const char* start, std::string_view& raw, bool& escaped, bool& nonASCII);
  bool checkEscape();

  std::vector<char> containers_;  // open containers of the value that is read past
};

}  // namespace jsonschema
