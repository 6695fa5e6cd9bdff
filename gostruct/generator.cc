// Struct and field building: struct names, Go field names and type texts from the type map.
#include "gostruct/generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_sort.h"
#include "base/fetch_ahead.h"
#include "base/pod_array.h"
#include "gostruct/field_order.h"
#include "gostruct/naming.h"
#include "gostruct/struct_map.h"
#include "jsonschema/type_names.h"

namespace gostruct {
namespace {

using base::fetch;
using base::fetchBytes;
using base::kFetchAhead;
using jsonschema::Schema;
using jsonschema::SchemaMap;
using jsonschema::TypeEntry;
using jsonschema::TypeMap;

// What the field building reads besides the property itself.
struct Context {
  const jsonschema::Root& Document;
  const TypeMap& Types;
};

// The struct names of the entries, written one after another straight into `names`. A name is
// never longer than its path's name, unless it is kRootName, so room for the longer of the two
// per entry is enough; what is left over is given back.
EntryNames writeEntryNames(const base::PodArray<TypeEntry>& entries, base::Arena& names) {
  std::size_t room = 0;
  for (const TypeEntry& entry : entries) room += std::max(entry.Path.Name.size(), kRootName.size());
  char* const text = names.allocateArray<char>(room);
  EntryNames result{text, {}};
  result.Ends.reserve(entries.size());
  std::size_t end = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kFetchAhead < entries.size()) {
      fetch(entries[i + kFetchAhead].Path.Name.data());
    }
    const std::string_view name = writeStructName(entries[i].Path.Name, text + end);
    if (name.data() != text + end) std::copy(name.begin(), name.end(), text + end);
    end += name.size();
    result.Ends.push_back(end);
  }
  names.shrinkLast(text, room, end);
  return result;
}

// The type names are in the order of their Go types, and a text that is none is undefined.
static_assert(kUndefinedType == jsonschema::kTypeNameCount);
std::uint32_t goTypeOf(std::string_view schemaType) {
  return static_cast<std::uint32_t>(jsonschema::typeNameIndex(schemaType));
}

std::uint32_t getType(const Schema& fieldSchema, const Context& context) {
  // An empty reference never matches, since no type path is empty.
  if (!fieldSchema.Reference.empty()) {
    if (const TypeEntry* entry = context.Types.find(fieldSchema.Reference)) {
      // The reference is that entry's path text, so the entry's struct name is its name.
      return kStructNameType + static_cast<std::uint32_t>(entry - context.Types.entries().data());
    }
  }
  // A Go name is mapped to itself by the rule, so the struct's name is the field's Go name.
  if (!fieldSchema.Properties.empty()) return kOwnPointerType;
  return goTypeOf(fieldSchema.Type);
}

// Fetches the first and the last cache line of `text`: most texts are short, and one in several
// crosses a line.
[[gnu::always_inline]] inline void fetchEnds(std::string_view text) {
  if (text.empty()) return;
  fetch(text.data());
  fetch(text.data() + text.size() - 1);
}

// What building a property reads first: its key and its schema.
[[gnu::always_inline]] inline void fetchProperty(const jsonschema::Root& document,
                                                 const jsonschema::Entry& property) {
  fetchEnds(propertyKey(document, property));
  fetchBytes(property.Value, sizeof(Schema));
}

// Fetches the records of the structs to be built next, each a step further down the chain for a
// nearer struct: the type entry, its schema's properties, their entries, and the first
// properties' keys and schemas. Each stage reads what the one before fetched, so the stages are
// spread over the distance.
[[gnu::always_inline]] inline void fetchAhead(const jsonschema::Root& document,
                                              const base::PodArray<TypeEntry>& entries,
                                              const std::vector<std::uint32_t>& order,
                                              std::size_t at) {
  constexpr std::size_t kEntry = kFetchAhead + kFetchAhead / 2;
  constexpr std::size_t kMap = kFetchAhead;
  constexpr std::size_t kEntries = kFetchAhead / 2;
  const std::size_t size = order.size();
  if (at + kEntry < size) fetch(&entries[order[at + kEntry]]);
  if (at + kMap < size) fetchBytes(&entries[order[at + kMap]].Value->Properties, sizeof(SchemaMap));
  if (at + kEntries < size) {
    const SchemaMap& later = entries[order[at + kEntries]].Value->Properties;
    fetchBytes(later.Data, std::min(later.Size, 2 * kFetchAhead) * sizeof(jsonschema::Entry));
  }
  if (at + 1 < size) {
    const SchemaMap& next = entries[order[at + 1]].Value->Properties;
    for (std::size_t i = 0; i < std::min(next.Size, kFetchAhead); ++i) {
      fetchProperty(document, next.Data[i]);
    }
  }
}

// One field per Go name, sorted by it, appended to `all`, whose room is reserved; where keys
// share a Go name the later key wins.
std::span<Field> getFields(const SchemaMap& properties, const Context& context,
                           std::vector<Field>& all) {
  const std::size_t begin = all.size();
  // Properties come sorted by key, one per key; their Go names mostly come sorted too.
  AscendingGoNames names;
  bool ascending = true;
  for (const jsonschema::Entry& property : properties) {
    const auto left = static_cast<std::size_t>(properties.end() - &property);
    if (left > 2 * kFetchAhead) fetch(&property + 2 * kFetchAhead);
    if (left > kFetchAhead) fetchProperty(context.Document, *(&property + kFetchAhead));
    if (ascending) ascending = names.follows(propertyKey(context.Document, property));
    all.push_back({&property, getType(*property.Value, context), 0});
  }
  Field* fields = all.data() + begin;
  const std::size_t count = all.size() - begin;
  if (ascending) return {fields, count};

  const std::size_t kept = sortFieldsByGoName(fields, count, context.Document);
  all.resize(begin + kept);
  return {fields, kept};
}

}  // namespace

StructMap Generator::CreateStructs() const {
  StructMap structs;
  structs.Document = &schema_;
  structs.Types = schema_.ExtractTypes();
  structs.Names = std::make_unique<base::Arena>();
  const base::PodArray<TypeEntry>& entries = structs.Types.entries();

  // A struct name comes from the path's name alone: "#/" can stand in the container part only at
  // its start, so the container never adds to or joins the last segment. The names are put one
  // after another and kept in one piece, with 8 bytes per entry to find each, where a view of
  // each would take 16.
  structs.StructNames = writeEntryNames(entries, *structs.Names);
  const EntryNames& entryNames = structs.StructNames;

  // Entries are in byte order of their paths, so among entries of one struct name the one with
  // the highest index wins; only the winners get their fields built. The order is kept as entry
  // numbers, sorted by their names.
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  base::sortByBytes(order.data(), order.size(),
                    [&](std::uint32_t index) { return entryNames[index]; });

  // Only the last entry of each run of one name is built; the others are dropped from the order.
  std::size_t winners = 0;
  for (std::size_t at = 0; at < order.size(); ++at) {
    if (at + 1 == order.size() || entryNames[order[at + 1]] != entryNames[order[at]]) {
      order[winners++] = order[at];
    }
  }
  order.resize(winners);

  std::size_t fieldCount = 0;
  for (std::size_t at = 0; at < winners; ++at) {
    if (at + 2 * kFetchAhead < winners) fetch(&entries[order[at + 2 * kFetchAhead]]);
    if (at + kFetchAhead < winners) {
      fetchBytes(&entries[order[at + kFetchAhead]].Value->Properties, sizeof(SchemaMap));
    }
    fieldCount += entries[order[at]].Value->Properties.Size;
  }
  // Reserved whole, so no run moves while later ones are added.
  structs.AllFields.reserve(fieldCount);
  const Context context{schema_, structs.Types};
  structs.Structs.reserve(winners);
  for (std::size_t at = 0; at < winners; ++at) {
    fetchAhead(schema_, entries, order, at);
    const TypeEntry& entry = entries[order[at]];
    structs.Structs.push_back({entry.Path, entryNames[order[at]],
                               getFields(entry.Value->Properties, context, structs.AllFields)});
  }
  return structs;
}

}  // namespace gostruct
