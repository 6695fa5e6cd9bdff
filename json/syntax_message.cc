// The wording of a syntax error, built from its parts.
#include "json/syntax_message.h"

#include "base/ascii.h"

namespace json {
namespace {

// Each phrase has to read well after both "invalid character 'x'" and "unexpected end of input";
// `literal` is used at InLiteral alone.
std::string placeText(SyntaxPlace place, std::string_view literal) {
  switch (place) {
    case SyntaxPlace::ValueStart:
      return "looking for the beginning of a value";
    case SyntaxPlace::ObjectKey:
      return "looking for the beginning of an object key string";
    case SyntaxPlace::AfterKey:
      return "after an object key (expecting ':')";
    case SyntaxPlace::AfterMember:
      return "after an object member (expecting ',' or '}')";
    case SyntaxPlace::AfterElement:
      return "after an array element (expecting ',' or ']')";
    case SyntaxPlace::InString:
      return "in a string literal";
    case SyntaxPlace::InEscape:
      return "in a string escape code";
    case SyntaxPlace::InUnicodeEscape:
      return "in a \\u hexadecimal character escape";
    case SyntaxPlace::InNumber:
      return "in a numeric literal";
    case SyntaxPlace::InLiteral:
      return "in the literal " + std::string(literal);
    case SyntaxPlace::AfterTopLevel:
      return "after the top-level value";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler's switch
  // warning can point out a new enumerator that lacks a phrase.
  return {};
}

// A byte as a message shows it: 'x', or an escape for anything that is not printable ASCII.
std::string describeByte(char c) {
  // Where char is signed, a byte of 0x80 or more is negative, and shifting it would index the
  // digit table below its start.
  unsigned char b = static_cast<unsigned char>(c);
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
  // Byte 0xC3 gives '\xC3', from digits 12 and 3. Only the one offending byte is shown, even
  // inside a multi-byte character.
  return std::string{"'\\x"} + base::kUpperHexDigits[b >> 4] + base::kUpperHexDigits[b & 0xF] + "'";
}

}  // namespace

std::string syntaxErrorText(TextPosition position, std::optional<char> offending, SyntaxPlace place,
                            std::string_view literal) {
  return "syntax error at line " + std::to_string(position.Line) + ", column " +
         std::to_string(position.Column) + ": " +
         (offending ? "invalid character " + describeByte(*offending)
                    : std::string("unexpected end of input")) +
         " " + placeText(place, literal);
}

}  // namespace json
