// ExtractTypes: the walk that files every schema with properties under its type path.
#include <vector>

#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"

namespace jsonschema {
namespace {

struct Visit {
  std::uint32_t Container;
  std::string_view Name;
  const Schema* Value;
};

// Schedules the entries of `map` so that they are visited in ascending key order: the stack is
// last in, first out.
void scheduleEntries(const SchemaMap& map, std::uint32_t container, std::vector<Visit>& stack) {
  for (const Entry* entry = map.end(); entry != map.begin();) {
    --entry;
    stack.push_back({container, entry->Key, entry->Value});
  }
}

}  // namespace

// Visits in the order of a depth-first walk: a schema is filed before anything below it, its
// definitions (each with its whole subtree) before its properties. A later filing under the same
// path replaces an earlier one. The stack is explicit, so depth costs no call stack.
void addTypeAndChildrenToMap(std::uint32_t container, std::string_view name, const Schema* s,
                             TypeMap& types) {
  std::vector<Visit> stack = {{container, name, s}};
  while (!stack.empty()) {
    Visit visit = stack.back();
    stack.pop_back();
    const Schema& schema = *visit.Value;
    if (!schema.Properties.empty()) {
      types.add(visit.Container, visit.Name, &schema);
      scheduleEntries(schema.Properties, types.child(visit.Container, false), stack);
    }
    if (!schema.Definitions.empty()) {
      scheduleEntries(schema.Definitions, types.child(visit.Container, true), stack);
    }
  }
}

TypeMap Root::ExtractTypes() const {
  TypeMap types;
  addTypeAndChildrenToMap(TypeMap::kRootContainer, ID, this, types);
  types.finish();
  return types;
}

}  // namespace jsonschema
