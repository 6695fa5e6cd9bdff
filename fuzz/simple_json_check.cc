// Recursive descent over the JSON grammar, one function per rule, written for clarity, not speed.
#include "fuzz/simple_json_check.h"

#include <cstddef>

namespace fuzz {
namespace {

// Deep enough for any real schema, shallow enough for the stack of a sanitized build.
constexpr int kMaxDepth = 400;

// Each rule reads from at_ and moves it forward only, with no backtracking: on false the cursor
// stays where reading stopped, and the false is handed up to run().
class Checker {
 public:
  explicit Checker(std::string_view text) : text_(text) {}

  JSONCheck run() {
    skipSpace();
    // Both kinds of failure come back as false, so the flag alone tells them apart; a grammar
    // error met before the cap is passed is still Malformed.
    if (!value(0)) return tooDeep_ ? JSONCheck::TooDeep : JSONCheck::Malformed;
    skipSpace();
    // Bytes left over are an error: in 01 the number rule takes the 0 and stops, leaving at_ at 1
    // of 2.
    return at_ == text_.size() ? JSONCheck::WellFormed : JSONCheck::Malformed;
  }

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  // The end reads as a zero byte, which no rule accepts, so callers can compare without asking
  // atEnd() first.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  bool eat(char c) {
    if (atEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  void skipSpace() {
    while (!atEnd()) {
      char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  bool value(int depth) {
    if (atEnd()) return false;
    switch (peek()) {
      case '{':
        // Only containers add a level: 400 nested ones are read, and the 401st opening sets
        // tooDeep_.
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool object(int depth) {
    if (depth > kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    eat('{');
    skipSpace();
    // A closing brace may stand without a member only here: after a comma the loop demands a key,
    // so {"a":1,} fails.
    if (eat('}')) return true;
    for (;;) {
      skipSpace();
      if (peek() != '"' || !string()) return false;
      skipSpace();
      if (!eat(':')) return false;
      skipSpace();
      if (!value(depth)) return false;
      skipSpace();
      if (eat('}')) return true;
      if (!eat(',')) return false;
    }
  }

  bool array(int depth) {
    if (depth > kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    eat('[');
    skipSpace();
    if (eat(']')) return true;
    for (;;) {
      skipSpace();
      if (!value(depth)) return false;
      skipSpace();
      if (eat(']')) return true;
      if (!eat(',')) return false;
    }
  }

  bool string() {
    eat('"');
    for (;;) {
      if (atEnd()) return false;
      // Unsigned, since bytes from 0x80 up would be negative where char is signed and fail the
      // control byte test.
      unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (atEnd()) return false;
      char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u':
          for (int i = 0; i < 4; ++i) {
            if (atEnd() || !isHex(text_[at_])) return false;
            ++at_;
          }
          break;
        default:
          return false;
      }
    }
  }

  bool word(std::string_view literal) {
    // substr stops at the end of the text, so a cut-off tru compares unequal instead of being read
    // past.
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }

  bool digits() {
    if (!isDigit(peek())) return false;
    while (isDigit(peek())) ++at_;
    return true;
  }

  bool number() {
    eat('-');
    if (eat('0')) {
      // a leading zero stands alone
    } else if (!digits()) {
      return false;
    }
    if (eat('.') && !digits()) return false;
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      // Takes one sign at most: the minus is tried only when no plus was there, so 1e+-2 fails in
      // digits().
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

JSONCheck checkJSON(std::string_view text) { return Checker(text).run(); }

}  // namespace fuzz
