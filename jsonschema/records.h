// The schema records of a document: plain data, built once by Parse and read only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/arena.h"
#include "jsonschema/text_store.h"

namespace jsonschema {

struct Schema;
class TypeMap;

// Which of a schema's two maps: "definitions" or "properties". The values index the arrays that
// hold something per map.
enum class MapKind : std::uint8_t { Definitions = 0, Properties = 1 };

// A kept text of the document: `Size` bytes at `Offset` of the document's texts, which are the
// input and, after it, the store of decoded texts. Offsets of 32 bits keep an entry at 16 bytes;
// a document whose texts would pass 4 GiB is refused.
struct TextRef {
  std::uint32_t Offset = 0;
  std::uint32_t Size = 0;
};

// The largest count of bytes that the input and the store of decoded texts may take together.
inline constexpr std::uint64_t kMaxTextBytes = 0xFFFFFFFF;

// The texts that TextRefs point into: the input, then the decoded texts, one after another.
struct DocumentTexts {
  std::string_view Input;
  TextStore Decoded;

  std::string_view operator[](TextRef text) const {
    if (text.Offset < Input.size()) return {Input.data() + text.Offset, text.Size};
    return {Decoded.data() + (text.Offset - Input.size()), text.Size};
  }
};

// One entry of a "definitions" or "properties" object: its decoded key and its schema.
struct Entry {
  TextRef Key;
  const Schema* Value;
};
static_assert(sizeof(Entry) <= 16, "a map entry takes 16 bytes at most");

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
  std::string_view SchemaType;  // the top-level "$schema": kKeywords in key_match.cc has the rule

  DocumentTexts Texts;
  std::string_view keyOf(const Entry& entry) const { return Texts[entry.Key]; }

  std::unique_ptr<base::Arena> Storage;

  // Every schema that declares properties, under its type path.
  TypeMap ExtractTypes() const;
};

}  // namespace jsonschema
