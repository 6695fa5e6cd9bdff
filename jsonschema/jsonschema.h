// The schema records of a document and Parse, which reads a document's text into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/arena.h"
#include "base/error.h"

namespace jsonschema {

struct Schema;
class TypeMap;

// Which of a schema's two maps: "definitions" or "properties". The values index the arrays that
// hold something per map.
enum class MapKind : std::uint8_t { Definitions = 0, Properties = 1 };

// One entry of a "definitions" or "properties" object: its decoded key and its schema.
struct Entry {
  std::string_view Key;
  const Schema* Value;
};

// The entries of one "definitions" or "properties" map, held sorted byte-wise by key with one
// entry per key (a later member under the same key replaced an earlier one). An absent map and
// an empty one are both empty.
struct SchemaMap {
  const Entry* Data = nullptr;
  std::size_t Size = 0;

  const Entry* begin() const { return Data; }
  const Entry* end() const { return Data + Size; }
  bool empty() const { return Size == 0; }
};

// One schema object. Only the keywords that the struct model reads are kept: "title" and
// "description" (and "id" below the root) are checked for their kind, then dropped.
// Texts are well-formed UTF-8: views into the input text, or decoded copies in the arena.
struct Schema {
  std::string_view Type;
  std::string_view Reference;
  SchemaMap Definitions;
  SchemaMap Properties;
};

// The document's top-level schema. It owns the arena that holds every record beneath it; the
// input text must outlive it, since texts that need no decoding point into it.
struct Root : Schema {
  std::string_view ID;
  std::string_view SchemaType;

  std::unique_ptr<base::Arena> Storage;

  // Every schema that declares properties, under its type path.
  TypeMap ExtractTypes() const;
};

// Reads a whole document. Fails with a syntax error, a type error, a null map entry, or the
// missing "$schema" text; the Root that comes with an error is not to be used.
base::Result<Root> Parse(std::string_view text);

}  // namespace jsonschema
