// The struct model's records: one Struct per struct name, one Field per Go field name, and the
// struct map that holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "gostruct/naming.h"
#include "jsonschema/records.h"
#include "jsonschema/type_map.h"

namespace gostruct {

// The key of a map entry of `root`: every key the model reads is read here.
inline std::string_view propertyKey(const jsonschema::Root& root, const jsonschema::Entry& entry) {
  return root.keyOf(entry);
}

// The Go types that a field's type can be by itself, by Field::Type.
inline constexpr std::string_view kGoTypeTexts[] = {
    "[]interface{}", "bool", "int", "nil", "float64", "interface{}", "string", "undefined",
};
inline constexpr std::uint32_t kUndefinedType = 7;
// The Field::Type of a pointer to the field's own struct: "*" and the field's Go name.
inline constexpr std::uint32_t kOwnPointerType = 8;
// Field::Type values from here on name the struct name of type-map entry Type - kStructNameType.
inline constexpr std::uint32_t kStructNameType = 9;

// One field line of a struct. Its JSON name is the property's key, and its Go name is derived
// from the key wherever it is needed (go_name.h), never stored: a million fields take 16 MB.
struct Field {
  const jsonschema::Entry* Property;
  std::uint32_t Type;   // a Go type of kGoTypeTexts, kOwnPointerType or from kStructNameType on
  std::uint32_t Spare;  // zero
};

// One struct to write. Fields are sorted byte-wise by Go name, one per Go name.
struct Struct {
  jsonschema::TypePath ID;  // the type path it was derived from
  std::string_view Name;
  std::span<Field> Fields;  // a run of the struct map's AllFields
};

// Texts one after another in one piece: text i ends where Ends[i] says and begins where the one
// before it ends, 8 bytes per text where a view of each would take 16.
struct EntryNames {
  const char* Text = nullptr;
  std::vector<std::size_t> Ends;

  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : Ends[i - 1];
    return {Text + begin, Ends[i] - begin};
  }
};

// The struct map: sorted byte-wise by Name, one Struct per Name. The fields of all structs lie
// in one array, one run per struct. Struct names live in Names; the fields' entries and keys are
// the Document's, which must outlive the map. Types holds the containers that each Struct's ID
// refers to.
struct StructMap {
  std::vector<Struct> Structs;
  std::vector<Field> AllFields;
  jsonschema::TypeMap Types;
  EntryNames StructNames;  // the struct name of each type-map entry, which field types refer to
  const jsonschema::Root* Document = nullptr;
  std::unique_ptr<base::Arena> Names;
};

// The field's JSON name: its property's key, as the document wrote it (decoded).
inline std::string_view fieldJSONName(const StructMap& structs, const Field& field) {
  return propertyKey(*structs.Document, *field.Property);
}

// Whether the field's type text ends in its Go name: a pointer to its own struct.
inline bool typeEndsInName(const Field& field) { return field.Type == kOwnPointerType; }

// The field's type text, or where typeEndsInName(field), the "*" that its Go name follows.
inline std::string_view fieldTypeHead(const StructMap& structs, const Field& field) {
  if (field.Type < kOwnPointerType) return kGoTypeTexts[field.Type];
  if (field.Type == kOwnPointerType) return "*";
  return structs.StructNames[field.Type - kStructNameType];
}

// The whole Go name and type text of a field, for messages and tests.
std::string fieldName(const StructMap& structs, const Field& field);
std::string fieldType(const StructMap& structs, const Field& field);

}  // namespace gostruct
