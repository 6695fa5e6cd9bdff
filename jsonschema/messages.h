// The wording of every failure text that reading a document can give, each built from its parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jsonschema/jsonschema.h"
#include "jsonschema/text_position.h"

namespace jsonschema {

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

// The kind of a JSON value that was found where another was wanted.
enum class ValueKind : std::uint8_t { String, Number, Boolean, Array, Object };

// What a value of the wrong kind was to be read into.
enum class ReadTarget : std::uint8_t { Text, Map, Schema, Root };

// "syntax error at line L, column C: " and the `offending` byte, or the early end when there is
// none, and the place; `literal` is the literal being read at SyntaxPlace::InLiteral.
std::string syntaxErrorText(TextPosition position, std::optional<char> offending, SyntaxPlace place,
                            std::string_view literal);

// "type error: cannot read a JSON <kind> into <target>", with the member's key below the root.
std::string typeErrorText(ValueKind kind, ReadTarget target, std::string_view key);

// A map entry whose value is null where a schema must be.
std::string nullEntryText(MapKind map, std::string_view key);

// A document whose root has no "$schema" text.
std::string missingSchemaText();

// A document whose text and decoded texts together pass the offsets of the records.
std::string textsTooLargeText();

// The reader refused a text that the byte-level check finds well-formed: a fault of this program.
std::string checksDisagreeText();

}  // namespace jsonschema
