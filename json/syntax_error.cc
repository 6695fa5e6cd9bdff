// The byte-level check of JSON text, which finds where a syntax error is.
#include "json/syntax_error.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "json/char_class.h"
#include "json/grammar.h"
#include "json/syntax_message.h"
#include "json/text_position.h"

namespace json {
namespace {

// Walks a JSON text with a position that only moves forward. Every check fails with the syntax
// error that names the first offending byte (or the early end) and its place; open containers
// are kept on an explicit stack, so no depth costs call stack.
class SyntaxCheck {
 public:
  explicit SyntaxCheck(std::string_view text)
      : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

  // The whole text as one value with whitespace around it.
  bool check() {
    skipWhitespace();
    if (!skipValue()) return false;
    skipWhitespace();
    return p_ == end_ || failAt(p_, SyntaxPlace::AfterTopLevel);
  }

  base::Error syntaxError_;  // set when check() fails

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
    p_ = findStringStop(p_, end_);
    if (p_ < end_ && *p_ == '"') [[likely]] {
      ++p_;
      return true;
    }
    return skipStringRest();
  }

  bool skipValue();
  bool skipKeyAndColon();
  bool skipStringRest();
  bool skipEscape();
  bool skipLiteral(std::string_view literal);
  bool skipNumber();
  [[gnu::cold]] bool failAt(const char* at, SyntaxPlace place, std::string_view literal = {});

  std::string_view text_;
  const char* p_;
  const char* end_;
  std::vector<char> containers_;  // the open containers' '{' or '[', innermost last
};

}  // namespace

base::Error syntaxErrorOf(std::string_view text) {
  SyntaxCheck syntax(text);
  if (syntax.check()) return {};
  return std::move(syntax.syntaxError_);
}

bool SyntaxCheck::failAt(const char* at, SyntaxPlace place, std::string_view literal) {
  const auto offset = static_cast<std::size_t>(at - text_.data());
  syntaxError_.Text =
      syntaxErrorText(positionOf(text_, offset),
                      at == end_ ? std::nullopt : std::optional<char>(*at), place, literal);
  syntaxError_.Kind = base::ErrorKind::Syntax;
  syntaxError_.Offset = offset;
  return false;
}

// Reads past the whole value at p_, all it nests included, checking it. Whitespace before the
// value is already skipped.
bool SyntaxCheck::skipValue() {
  for (;;) {
    // At a value: a container with something in it is opened, anything else read past whole.
    if (p_ == end_) return failAt(p_, SyntaxPlace::ValueStart);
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
        if (!skipLiteral("true")) return false;
        break;
      case 'f':
        if (!skipLiteral("false")) return false;
        break;
      case 'n':
        if (!skipLiteral("null")) return false;
        break;
      default:
        if (*p_ != '-' && !isDigit(*p_)) return failAt(p_, SyntaxPlace::ValueStart);
        if (!skipNumber()) return false;
    }
    // After a complete value: close containers until one wants another value.
    for (;;) {
      if (containers_.empty()) return true;
      bool inObject = containers_.back() == '{';
      SyntaxPlace place = inObject ? SyntaxPlace::AfterMember : SyntaxPlace::AfterElement;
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

// Reads past a member's key and its colon at p_, and the whitespace after them.
bool SyntaxCheck::skipKeyAndColon() {
  if (p_ == end_ || *p_ != '"') return failAt(p_, SyntaxPlace::ObjectKey);
  if (!skipString()) return false;
  skipWhitespace();
  if (p_ == end_ || *p_ != ':') return failAt(p_, SyntaxPlace::AfterKey);
  ++p_;
  skipWhitespace();
  return true;
}

// The rest of a string literal after its first plain run stopped at something else than a quote.
bool SyntaxCheck::skipStringRest() {
  for (;;) {
    if (p_ == end_) return failAt(p_, SyntaxPlace::InString);
    if (*p_ == '"') {
      ++p_;
      return true;
    }
    if (*p_ != '\\') return failAt(p_, SyntaxPlace::InString);  // a control byte
    if (!skipEscape()) return false;
    p_ = findStringStop(p_, end_);
  }
}

// Reads past the escape whose backslash is at p_, checking it.
bool SyntaxCheck::skipEscape() {
  const char* e = p_ + 1;
  const TokenStop stop = escapeStop(e, end_);
  if (!stop.Whole) {
    return failAt(stop.At, stop.At == e ? SyntaxPlace::InEscape : SyntaxPlace::InUnicodeEscape);
  }
  p_ = stop.At;
  return true;
}

// Reads past the number at p_, checking it.
bool SyntaxCheck::skipNumber() {
  const TokenStop stop = numberStop(p_, end_);
  if (!stop.Whole) return failAt(stop.At, SyntaxPlace::InNumber);
  p_ = stop.At;
  return true;
}

// Reads past `literal` at p_, checking it.
bool SyntaxCheck::skipLiteral(std::string_view literal) {
  const TokenStop stop = literalStop(p_, end_, literal);
  if (!stop.Whole) return failAt(stop.At, SyntaxPlace::InLiteral, literal);
  p_ = stop.At;
  return true;
}

}  // namespace json
