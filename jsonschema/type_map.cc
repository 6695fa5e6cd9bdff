// The type map: the trie of container paths, canonical paths, hashing and byte-wise order.
#include "jsonschema/type_map.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_order.h"

namespace jsonschema {
namespace {

constexpr std::string_view kSegmentNames[2] = {"definitions", "properties"};
constexpr std::string_view kSegmentPrefixes[2] = {"definitions/", "properties/"};
constexpr std::uint32_t kNoNode = 0;  // node 0 is the root container, never anyone's child

// 0 when `name` begins with "definitions/", 1 with "properties/", else -1.
int leadingLevel(std::string_view name) {
  if (name.starts_with(kSegmentPrefixes[0])) return 0;
  if (name.starts_with(kSegmentPrefixes[1])) return 1;
  return -1;
}

// Eight bytes as a little-endian integer on any machine, so the hash is the same everywhere.
std::uint64_t loadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

std::uint64_t loadHalf(const char* bytes) {
  std::uint32_t half;
  std::memcpy(&half, bytes, 4);
  if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap32(half);
  return half;
}

// A fixed hash, eight bytes a step, with the rounds and constants of xxHash64 for short inputs: a
// library hash costs a call and differs between libraries. The rotations matter: with a plain
// multiply per step, a difference in the high bits of one word could cancel one in the next, and
// names like "field_140008" and "field_180004" agreed. The container and the length seed it.
std::uint32_t hashOf(std::uint32_t container, std::string_view name) {
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
  constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
  constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;
  std::uint64_t h = std::uint64_t{container} * kPrime1 + kPrime5 + name.size();
  const char* at = name.data();
  std::size_t left = name.size();
  for (; left >= 8; at += 8, left -= 8) {
    h ^= std::rotl(loadWord(at) * kPrime2, 31) * kPrime1;
    h = std::rotl(h, 27) * kPrime1 + kPrime4;
  }
  if (left >= 4) {
    h ^= loadHalf(at) * kPrime1;
    h = std::rotl(h, 23) * kPrime2 + kPrime3;
    at += 4;
    left -= 4;
  }
  for (; left > 0; ++at, --left) {
    h ^= std::uint64_t{static_cast<unsigned char>(*at)} * kPrime5;
    h = std::rotl(h, 11) * kPrime1;
  }
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

}  // namespace

TypeMap::TypeMap() { nodes_.push_back({0, {kNoNode, kNoNode}}); }

std::uint32_t TypeMap::child(std::uint32_t container, bool definitions) {
  const int level = definitions ? 0 : 1;
  if (nodes_[container].Children[level] == kNoNode) {
    const auto created = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({container, {kNoNode, kNoNode}});
    nodes_[container].Children[level] = created;
  }
  return nodes_[container].Children[level];
}

void TypeMap::add(std::uint32_t container, std::string_view name, const Schema* schema) {
  // A name that begins with a level of its own ("properties/x") belongs one level down.
  for (int level; (level = leadingLevel(name)) >= 0;) {
    container = child(container, level == 0);
    name.remove_prefix(kSegmentPrefixes[level].size());
  }
  const TypePath path{container, name};
  if (2 * (entries_.size() + 1) > slots_.size()) grow();
  const std::uint32_t hash = hashOf(container, name);
  Slot& slot = slots_[slotOf(hash, path)];
  if (slot.Entry != 0) {
    entries_[slot.Entry - 1].Value = schema;
    return;
  }
  entries_.push_back({path, schema});
  slot = {hash, static_cast<std::uint32_t>(entries_.size())};
}

std::size_t TypeMap::slotOf(std::uint32_t hash, const TypePath& path) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& at = slots_[slot];
    if (at.Entry == 0) return slot;
    if (at.Hash != hash) continue;
    const TypePath& held = entries_[at.Entry - 1].Path;
    if (held.Container == path.Container && held.Name == path.Name) return slot;
  }
}

void TypeMap::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{0, 0});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& moving : old) {
    if (moving.Entry == 0) continue;
    std::size_t slot = moving.Hash & mask;
    while (slots_[slot].Entry != 0) slot = (slot + 1) & mask;
    slots_[slot] = moving;
  }
}

const TypeEntry* TypeMap::find(std::string_view text) const {
  if (!text.starts_with("#/") || entries_.empty()) return nullptr;
  std::uint32_t container = kRootContainer;
  std::string_view name = text.substr(2);
  for (int level; (level = leadingLevel(name)) >= 0;) {
    container = nodes_[container].Children[level];
    if (container == kNoNode) return nullptr;
    name.remove_prefix(kSegmentPrefixes[level].size());
  }
  const std::uint32_t at = slots_[slotOf(hashOf(container, name), {container, name})].Entry;
  return at == 0 ? nullptr : &entries_[at - 1];
}

std::string TypeMap::text(const TypePath& path) const {
  std::vector<std::uint32_t> levels;
  for (std::uint32_t node = path.Container; node != kRootContainer; node = nodes_[node].Parent) {
    levels.push_back(node);
  }
  std::string out = "#";
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    const Node& parent = nodes_[nodes_[*it].Parent];
    out += '/';
    out += kSegmentNames[parent.Children[0] == *it ? 0 : 1];
  }
  out += '/';
  out += path.Name;
  return out;
}

// Byte-wise order of the path texts without building them. Paths in one container compare by
// name. Where one container lies below the other, the shorter path's name is compared with the
// level name that the longer one goes on with; the canonical form decides that within it. Where
// the containers part, the first differing level decides: "/definitions" before "/properties",
// which is the preorder of the trie.
bool TypeMap::less(const TypePath& a, const TypePath& b) const {
  if (a.Container == b.Container) return base::lessBytes(a.Name, b.Name);
  const Node& na = nodes_[a.Container];
  const Node& nb = nodes_[b.Container];
  auto contains = [](const Node& outer, const Node& inner) {
    return outer.PreorderBegin < inner.PreorderBegin && inner.PreorderBegin < outer.PreorderEnd;
  };
  auto levelToward = [&](const Node& outer, const Node& inner) {
    std::uint32_t definitions = outer.Children[0];
    bool viaDefinitions = definitions != kNoNode &&
                          nodes_[definitions].PreorderBegin <= inner.PreorderBegin &&
                          inner.PreorderBegin < nodes_[definitions].PreorderEnd;
    return viaDefinitions ? 0 : 1;
  };
  auto nameBeforeLevel = [](std::string_view name, int level) {
    std::string_view prefix = kSegmentPrefixes[level];
    std::size_t n = std::min(name.size(), prefix.size());
    int order = base::compareBytes(name.substr(0, n), prefix.substr(0, n));
    return order != 0 ? order < 0 : true;  // equal so far: the name is the shorter one
  };
  if (contains(na, nb)) return nameBeforeLevel(a.Name, levelToward(na, nb));
  if (contains(nb, na)) return !nameBeforeLevel(b.Name, levelToward(nb, na));
  return na.PreorderBegin < nb.PreorderBegin;
}

void TypeMap::finish() {
  // Children are made after their parents, so one backward sweep sums the subtree sizes.
  std::vector<std::uint32_t> sizes(nodes_.size(), 1);
  for (std::size_t i = nodes_.size() - 1; i > 0; --i) sizes[nodes_[i].Parent] += sizes[i];
  std::vector<std::uint32_t> stack = {kRootContainer};
  std::uint32_t rank = 0;
  while (!stack.empty()) {
    Node& node = nodes_[stack.back()];
    std::uint32_t index = stack.back();
    stack.pop_back();
    node.PreorderBegin = rank++;
    node.PreorderEnd = node.PreorderBegin + sizes[index];
    if (node.Children[1] != kNoNode) stack.push_back(node.Children[1]);
    if (node.Children[0] != kNoNode) stack.push_back(node.Children[0]);
  }
  std::sort(entries_.begin(), entries_.end(),
            [this](const TypeEntry& a, const TypeEntry& b) { return less(a.Path, b.Path); });
  slots_.assign(slots_.size(), Slot{0, 0});
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint32_t hash = hashOf(entries_[i].Path.Container, entries_[i].Path.Name);
    slots_[slotOf(hash, entries_[i].Path)] = {hash, static_cast<std::uint32_t>(i + 1)};
  }
}

}  // namespace jsonschema
