// Type paths and the type map: where each schema that declares properties stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/pod_array.h"
#include "jsonschema/records.h"

namespace jsonschema {

// A type path is "#", one "/definitions" or "/properties" per level, "/" and a name. The level
// sequence (the container path) is a node of a trie shared by all paths, so a path costs the same
// memory at any depth. A path is kept canonical: its name never begins with "definitions/" or
// "properties/" (such a prefix belongs to the container), so equal texts have equal parts.
struct TypePath {
  std::uint32_t Container;  // node index in the owning TypeMap
  std::string_view Name;
};

struct TypeEntry {
  TypePath Path;
  const Schema* Value;
};

// The type map, with its entries sorted byte-wise by the text of their type paths.
class TypeMap {
 public:
  TypeMap();

  const base::PodArray<TypeEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

  // The entry whose type path is exactly `text`, or null.
  const TypeEntry* find(std::string_view text) const;

  // The whole text of a type path.
  std::string text(const TypePath& path) const;

  // Building, used by ExtractTypes: the container path one level below `container`.
  std::uint32_t child(std::uint32_t container, MapKind map);
  // Files `schema` under the path; a later add under an equal path replaces the schema.
  void add(std::uint32_t container, std::string_view name, const Schema* schema);
  // Sorts the entries; called once when every path has been added.
  void finish();

  static constexpr std::uint32_t kRootContainer = 0;

 private:
  struct Node {
    std::uint32_t Parent;
    std::uint32_t Children[2];  // by MapKind: "/definitions", "/properties"; 0 when absent
  };

  std::size_t slotOf(std::uint32_t hash, const TypePath& path) const;
  void grow();
  std::vector<std::uint32_t> sortedOrder() const;

  base::PodArray<Node> nodes_;
  base::PodArray<TypeEntry> entries_;
  std::vector<std::uint32_t> slots_;  // open addressing, at most half full: entry index + 1, or 0
  // Each entry's hash, so that a probe reads an entry only when the hashes agree, and growing or
  // sorting never reads a text again.
  base::PodArray<std::uint32_t> hashes_;
};

}  // namespace jsonschema
