// The byte-level check of JSON text and the wording of syntax errors.
#include "jsonschema/json_scanner.h"

#include <cstdint>
#include <vector>

#include "base/ascii.h"
#include "jsonschema/char_class.h"
#include "jsonschema/json_grammar.h"
#include "jsonschema/text_position.h"

namespace jsonschema {
namespace {

// Where in the grammar the check stood when the text went wrong.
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

std::string placeText(Place place, std::string_view literal) {
  switch (place) {
    case Place::ValueStart:
      return "looking for the beginning of a value";
    case Place::ObjectKey:
      return "looking for the beginning of an object key string";
    case Place::AfterKey:
      return "after an object key (expecting ':')";
    case Place::AfterMember:
      return "after an object member (expecting ',' or '}')";
    case Place::AfterElement:
      return "after an array element (expecting ',' or ']')";
    case Place::InString:
      return "in a string literal";
    case Place::InEscape:
      return "in a string escape code";
    case Place::InUnicodeEscape:
      return "in a \\u hexadecimal character escape";
    case Place::InNumber:
      return "in a numeric literal";
    case Place::InLiteral:
      return "in the literal " + std::string(literal);
    case Place::AfterTopLevel:
      return "after the top-level value";
  }
  return {};
}

// A byte as a message shows it: 'x', or an escape for anything that is not printable ASCII.
std::string describeByte(char c) {
  unsigned char b = byteOf(c);
  switch (c) {
    case '\'':
      return "'\\''";
    case '\\':
      return "'\\\\'";
    case '\n':
      return "'\\n'";
    case '\r':
      return "'\\r'";
    case '\t':
      return "'\\t'";
    default:
      break;
  }
  if (b >= 0x20 && b < 0x7F) return std::string{'\'', c, '\''};
  return std::string{"'\\x"} + base::kUpperHexDigits[b >> 4] + base::kUpperHexDigits[b & 0xF] + "'";
}

// Walks a JSON text with a position that only moves forward. Every check fails with the syntax
// error that names the first offending byte (or the early end) and its place; open containers
// are kept on an explicit stack, so no depth costs call stack.
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text)
      : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

  // The whole text as one value with whitespace around it.
  bool check() {
    skipWhitespace();
    if (!skipOpen()) return false;
    skipWhitespace();
    return p_ == end_ || failAt(p_, Place::AfterTopLevel);
  }

  std::string syntaxError_;

 private:
  void skipWhitespace() {
    // Most tokens follow each other directly or after a single space; longer runs are indentation.
    if (p_ < end_ && kWhitespace[byteOf(*p_)]) {
      ++p_;
      if (p_ < end_ && kWhitespace[byteOf(*p_)]) p_ = findNonWhitespace(p_, end_);
    }
  }

  // Reads past the string literal at p_, checking it.
  bool skipString() {
    ++p_;
    bool nonASCII = false;
    p_ = findStringStop(p_, end_, nonASCII);
    if (p_ < end_ && *p_ == '"') [[likely]] {
      ++p_;
      return true;
    }
    return skipStringRest();
  }

  bool skipOpen();
  bool skipKeyAndColon();
  bool skipStringRest();
  bool checkEscape();
  bool readLiteral(std::string_view literal);
  bool skipNumber();
  [[gnu::cold]] bool failAt(const char* at, Place place, std::string_view literal = {});

  std::string_view text_;
  const char* p_;
  const char* end_;
  std::vector<char> containers_;  // open containers
};

}  // namespace

std::string syntaxErrorOf(std::string_view text) {
  JsonScanner scanner(text);
  if (scanner.check()) return {};
  return std::move(scanner.syntaxError_);
}

bool JsonScanner::failAt(const char* at, Place place, std::string_view literal) {
  TextPosition position = positionOf(text_, static_cast<std::size_t>(at - text_.data()));
  syntaxError_ = "syntax error at line " + std::to_string(position.Line) + ", column " +
                 std::to_string(position.Column) + ": " +
                 (at == end_ ? std::string("unexpected end of input")
                             : "invalid character " + describeByte(*at)) +
                 " " + placeText(place, literal);
  return false;
}

// Reads past one value at p_, checking it. Whitespace before the value is already skipped.
bool JsonScanner::skipOpen() {
  bool needValue = true;
  for (;;) {
    if (needValue) {
      if (p_ == end_) return failAt(p_, Place::ValueStart);
      switch (*p_) {
        case '"': {
          if (!skipString()) return false;
          break;
        }
        case '{':
          ++p_;
          skipWhitespace();
          if (p_ < end_ && *p_ == '}') {
            ++p_;
            break;
          }
          containers_.push_back('{');
          if (!skipKeyAndColon()) return false;
          continue;
        case '[':
          ++p_;
          skipWhitespace();
          if (p_ < end_ && *p_ == ']') {
            ++p_;
            break;
          }
          containers_.push_back('[');
          continue;
        case 't':
          if (!readLiteral("true")) return false;
          break;
        case 'f':
          if (!readLiteral("false")) return false;
          break;
        case 'n':
          if (!readLiteral("null")) return false;
          break;
        default:
          if (*p_ != '-' && !isDigit(*p_)) return failAt(p_, Place::ValueStart);
          if (!skipNumber()) return false;
      }
    }
    needValue = true;
    // After a complete value: close containers until one wants another value.
    for (;;) {
      if (containers_.empty()) return true;
      bool inObject = containers_.back() == '{';
      Place place = inObject ? Place::AfterMember : Place::AfterElement;
      skipWhitespace();
      if (p_ == end_) return failAt(p_, place);
      if (*p_ == (inObject ? '}' : ']')) {
        ++p_;
        containers_.pop_back();
        continue;
      }
      if (*p_ != ',') return failAt(p_, place);
      ++p_;
      skipWhitespace();
      if (inObject && !skipKeyAndColon()) return false;
      break;
    }
  }
}

bool JsonScanner::skipKeyAndColon() {
  if (p_ == end_ || *p_ != '"') return failAt(p_, Place::ObjectKey);
  if (!skipString()) return false;
  skipWhitespace();
  if (p_ == end_ || *p_ != ':') return failAt(p_, Place::AfterKey);
  ++p_;
  skipWhitespace();
  return true;
}

// The rest of a string literal after its first plain run stopped at something else than a quote.
bool JsonScanner::skipStringRest() {
  bool nonASCII = false;
  for (;;) {
    if (p_ == end_) return failAt(p_, Place::InString);
    if (*p_ == '"') {
      ++p_;
      return true;
    }
    if (*p_ != '\\') return failAt(p_, Place::InString);  // a control byte
    if (!checkEscape()) return false;
    p_ = findStringStop(p_, end_, nonASCII);
  }
}

bool JsonScanner::checkEscape() {
  const char* e = p_ + 1;
  const TokenStop stop = escapeStop(e, end_);
  if (!stop.Whole) return failAt(stop.At, stop.At == e ? Place::InEscape : Place::InUnicodeEscape);
  p_ = stop.At;
  return true;
}

bool JsonScanner::skipNumber() {
  const TokenStop stop = numberStop(p_, end_);
  if (!stop.Whole) return failAt(stop.At, Place::InNumber);
  p_ = stop.At;
  return true;
}

bool JsonScanner::readLiteral(std::string_view literal) {
  const TokenStop stop = literalStop(p_, end_, literal);
  if (!stop.Whole) return failAt(stop.At, Place::InLiteral, literal);
  p_ = stop.At;
  return true;
}

}  // namespace jsonschema
