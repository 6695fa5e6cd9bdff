// Struct and field building: struct names, Go field names and type texts from the type map.
#include "generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/byte_order.h"
#include "naming.h"

namespace schemastruct {
namespace {

using jsonschema::Schema;
using jsonschema::SchemaMap;
using jsonschema::TypeEntry;
using jsonschema::TypeMap;

struct GoType {
  std::string_view SchemaType;
  std::string_view Text;
};

// Compared byte for byte: "Object" or "int" are no Go type.
constexpr GoType kGoTypes[] = {
    {"array", "[]interface{}"}, {"boolean", "bool"},       {"integer", "int"},   {"null", "nil"},
    {"number", "float64"},      {"object", "interface{}"}, {"string", "string"},
};
constexpr std::string_view kUndefined = "undefined";

// What the field building reads besides the property itself.
struct Context {
  const TypeMap& Types;
  const std::vector<std::string_view>& EntryNames;  // struct name of each type-map entry
  base::Arena& Names;
};

std::string_view goTypeOf(std::string_view schemaType) {
  for (const GoType& type : kGoTypes) {
    if (type.SchemaType == schemaType) return type.Text;
  }
  return kUndefined;
}

std::string_view getType(std::string_view fieldName, const Schema& fieldSchema,
                         const Context& context) {
  // An empty reference never matches, since no type path is empty.
  if (!fieldSchema.Reference.empty()) {
    if (const TypeEntry* entry = context.Types.find(fieldSchema.Reference)) {
      // The reference is that entry's path text, so the entry's struct name is its name.
      return context.EntryNames[static_cast<std::size_t>(entry - context.Types.entries().data())];
    }
  }
  if (!fieldSchema.Properties.empty()) {
    // fieldName is already a Go name, which the rule maps to itself.
    char* out = context.Names.allocateArray<char>(fieldName.size() + 1);
    out[0] = '*';
    std::copy(fieldName.begin(), fieldName.end(), out + 1);
    return {out, fieldName.size() + 1};
  }
  return goTypeOf(fieldSchema.Type);
}

// One field per Go name, sorted by it; where keys share a Go name the later key wins.
std::vector<Field> getFields(const SchemaMap& properties, const Context& context) {
  std::vector<Field> fields;
  fields.reserve(properties.Size);
  // Properties come sorted by key, one per key.
  for (const jsonschema::Entry& property : properties) {
    const std::string_view name = golangNameIn(property.Key, context.Names);
    fields.push_back({name, property.Key, getType(name, *property.Value, context)});
  }
  const auto byName = [](const Field& a, const Field& b) {
    return base::lessBytes(a.Name, b.Name);
  };
  const bool sortedAndDistinct =
      std::adjacent_find(fields.begin(), fields.end(), [&](const Field& a, const Field& b) {
        return !byName(a, b);
      }) == fields.end();
  if (sortedAndDistinct) return fields;

  // Fields were made in key order and the sort is stable, so the later key ends each run of
  // equal names.
  base::sortByBytes(fields.data(), fields.size(), [](const Field& field) { return field.Name; });
  std::size_t kept = 0;
  for (const Field& field : fields) {
    if (kept > 0 && fields[kept - 1].Name == field.Name) {
      fields[kept - 1] = field;
    } else {
      fields[kept++] = field;
    }
  }
  fields.resize(kept);
  return fields;
}

}  // namespace

StructMap Generator::CreateStructs() const {
  StructMap structs;
  structs.Types = schema_.ExtractTypes();
  structs.Names = std::make_unique<base::Arena>();
  const std::vector<TypeEntry>& entries = structs.Types.entries();

  std::vector<std::string_view> entryNames;
  entryNames.reserve(entries.size());
  for (const TypeEntry& entry : entries) {
    entryNames.push_back(structNameIn(entry.Path.Name, *structs.Names));
  }

  // Entries are in byte order of their paths, so among entries of one struct name the one with
  // the highest index wins; only the winners get their fields built. The order is kept as entry
  // numbers, sorted by their names.
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  base::sortByBytes(order.data(), order.size(),
                    [&](std::uint32_t index) { return entryNames[index]; });

  const Context context{structs.Types, entryNames, *structs.Names};
  structs.Structs.reserve(entries.size());
  for (std::size_t at = 0; at < order.size(); ++at) {
    const std::string_view name = entryNames[order[at]];
    if (at + 1 < order.size() && entryNames[order[at + 1]] == name) continue;
    const TypeEntry& entry = entries[order[at]];
    structs.Structs.push_back({entry.Path, name, getFields(entry.Value->Properties, context)});
  }
  return structs;
}

}  // namespace schemastruct
