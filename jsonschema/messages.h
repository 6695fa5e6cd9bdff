// The wording of every failure text that reading a document into its records can give, each built
// from its parts; a syntax error's is the JSON text layer's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jsonschema/records.h"

namespace jsonschema {

// The kind of a JSON value that was found where another was wanted.
enum class ValueKind : std::uint8_t { String, Number, Boolean, Array, Object };

// What a value of the wrong kind was to be read into.
enum class ReadTarget : std::uint8_t { Text, Map, Schema, Root };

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
