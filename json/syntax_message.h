// The wording of a syntax error: where the byte-level check found the text going wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/text_position.h"

namespace json {

// Where in the grammar the byte-level check stood when the text went wrong.
enum class SyntaxPlace : std::uint8_t {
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

// "syntax error at line L, column C: " and the `offending` byte, or the early end when there is
// none, and the place; `literal` is the literal being read at SyntaxPlace::InLiteral.
std::string syntaxErrorText(TextPosition position, std::optional<char> offending, SyntaxPlace place,
                            std::string_view literal);

}  // namespace json
