// ExtractTypes: the walk that files every schema with properties under its type path.
#include <cstdint>
#include <string_view>
#include <vector>

#include "jsonschema/records.h"
#include "jsonschema/type_map.h"

namespace jsonschema {
namespace {

// The entries of one map still to be visited, in ascending key order, below `Container`.
struct Pending {
  std::uint32_t Container;
  const Entry* Next;
  const Entry* End;
};

// Files `s` under `container` and `name`, then everything below it, into `types`, in the order
// of a depth-first walk: a schema is filed before anything below it, its definitions (each with
// its whole subtree) before its properties. A later filing under the same path replaces an
// earlier one. The stack is explicit, so depth costs no call stack, and holds one item per map
// rather than per entry, so a wide map costs no copy of its entries; a map whose last entry is
// taken leaves the stack first, so a deep chain of one-entry maps keeps it at one item.
void addTypeAndChildrenToMap(const Root& root, std::uint32_t container, std::string_view name,
                             const Schema* s, TypeMap& types) {
  std::vector<Pending> stack;
  const auto visit = [&](std::uint32_t at, std::string_view key, const Schema& schema) {
    // The stack is last in, first out: the definitions, pushed last, are visited first.
    if (!schema.Properties.empty()) {
      types.add(at, key, &schema);
      stack.push_back({types.child(at, MapKind::Properties), schema.Properties.begin(),
                       schema.Properties.end()});
    }
    if (!schema.Definitions.empty()) {
      stack.push_back({types.child(at, MapKind::Definitions), schema.Definitions.begin(),
                       schema.Definitions.end()});
    }
  };
  visit(container, name, *s);
  while (!stack.empty()) {
    Pending& top = stack.back();
    const std::uint32_t at = top.Container;
    const Entry& entry = *top.Next++;
    if (top.Next == top.End) stack.pop_back();
    visit(at, root.keyOf(entry), *entry.Value);
  }
}

}  // namespace

TypeMap Root::ExtractTypes() const {
  TypeMap types;
  addTypeAndChildrenToMap(*this, TypeMap::kRootContainer, ID, this, types);
  types.finish();
  return types;
}

}  // namespace jsonschema
