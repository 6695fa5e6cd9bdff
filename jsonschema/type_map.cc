// The type map: the trie of container paths, canonical paths, hashing and byte-wise order.
#include "jsonschema/type_map.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_order.h"
#include "base/byte_sort.h"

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

// Where a path named `name` sorts among the paths that go on below its container: 0 before those
// through "/definitions", 1 between them and those through "/properties", 2 after both. A name
// that a level's text begins with is the shorter of the two; none begins with a whole level.
int placeAmongLevels(std::string_view name) {
  for (int level = 0; level < 2; ++level) {
    const std::string_view prefix = kSegmentPrefixes[level];
    const std::size_t n = std::min(name.size(), prefix.size());
    if (base::compareBytes(name.substr(0, n), prefix.substr(0, n)) <= 0) return level;
  }
  return 2;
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

std::uint32_t TypeMap::child(std::uint32_t container, MapKind map) {
  const auto level = static_cast<std::size_t>(map);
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
    container = child(container, static_cast<MapKind>(level));
    name.remove_prefix(kSegmentPrefixes[level].size());
  }
  const TypePath path{container, name};
  if (2 * (entries_.size() + 1) > slots_.size()) grow();
  const std::uint32_t hash = hashOf(container, name);
  std::uint32_t& slot = slots_[slotOf(hash, path)];
  if (slot != 0) {
    entries_[slot - 1].Value = schema;
    return;
  }
  entries_.push_back({path, schema});
  hashes_.push_back(hash);
  slot = static_cast<std::uint32_t>(entries_.size());
}

std::size_t TypeMap::slotOf(std::uint32_t hash, const TypePath& path) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t at = slots_[slot];
    if (at == 0) return slot;
    if (hashes_[at - 1] != hash) continue;
    const TypePath& held = entries_[at - 1].Path;
    if (held.Container == path.Container && held.Name == path.Name) return slot;
  }
}

void TypeMap::grow() {
  const std::size_t size = std::max<std::size_t>(16, slots_.size() * 2);
  slots_.clear();  // given back before the larger table is taken
  slots_.shrink_to_fit();
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = hashes_[i] & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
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
  const std::uint32_t at = slots_[slotOf(hashOf(container, name), {container, name})];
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

// Byte-wise order of the path texts without building them. Below a container, the texts of its
// "/definitions" subtree all go on with "/definitions/", those of its "/properties" subtree with
// "/properties/", and a name of its own, which never begins with either (the canonical form), sorts
// wholly before, between or after the two. So an in-order walk of the trie numbers three bands per
// container, one for each place its names can take, and the paths sort by band, then by name.
std::vector<std::uint32_t> TypeMap::sortedOrder() const {
  // Children are made after their parents, so one backward sweep sums the subtree sizes and one
  // forward sweep places each subtree's bands after those before it.
  std::vector<std::uint32_t> sizes(nodes_.size(), 1);
  for (std::size_t i = nodes_.size() - 1; i > 0; --i) sizes[nodes_[i].Parent] += sizes[i];
  const auto bandsIn = [&](std::uint32_t node) {
    return node == kNoNode ? 0 : std::size_t{3} * sizes[node];
  };
  std::vector<std::size_t> firstBand(nodes_.size(), 0);
  for (std::uint32_t i = 1; i < nodes_.size(); ++i) {
    const Node& parent = nodes_[nodes_[i].Parent];
    const std::size_t parentBand = firstBand[nodes_[i].Parent];
    firstBand[i] =
        parent.Children[0] == i ? parentBand + 1 : parentBand + 2 + bandsIn(parent.Children[0]);
  }
  const auto bandOf = [&](const TypePath& path) {
    const std::size_t first = firstBand[path.Container];
    switch (placeAmongLevels(path.Name)) {
      case 0:
        return first;
      case 1:
        return first + 1 + bandsIn(nodes_[path.Container].Children[0]);
      default:
        return first + std::size_t{3} * sizes[path.Container] - 1;
    }
  };

  // A counting sort into the bands: ends[b] counts up from the start of band b to its end. The
  // counts are of entries, which fit in 32 bits as their indices do. Each entry's band is taken
  // twice rather than kept, which would cost a word per entry at the peak of the memory.
  std::vector<std::uint32_t> ends(3 * nodes_.size() + 1, 0);
  for (const TypeEntry& entry : entries_) ++ends[bandOf(entry.Path) + 1];
  for (std::size_t b = 1; b < ends.size(); ++b) ends[b] += ends[b - 1];
  std::vector<std::uint32_t> order(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    order[ends[bandOf(entries_[i].Path)]++] = static_cast<std::uint32_t>(i);
  }
  // Names within a band are distinct, so their order is the one left to make. Only the bands
  // that hold entries are visited: a deep trie has far more bands than entries.
  const auto nameOf = [this](std::uint32_t entry) { return entries_[entry].Path.Name; };
  for (std::size_t begin = 0; begin < order.size();) {
    const std::size_t end = ends[bandOf(entries_[order[begin]].Path)];
    if (end - begin > 1) base::sortByBytes(order.data() + begin, end - begin, nameOf);
    begin = end;
  }
  return order;
}

void TypeMap::finish() {
  // Old entry i goes to place[i]; the slots follow their entries, and no hash is taken again.
  std::vector<std::uint32_t> place(entries_.size());
  {
    const std::vector<std::uint32_t> order = sortedOrder();
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = static_cast<std::uint32_t>(k);
  }
  for (std::uint32_t& slot : slots_) {
    if (slot != 0) slot = place[slot - 1] + 1;
  }
  // The entries and their hashes move along the cycles of the permutation, in place: a sorted
  // copy would be the largest block of the type map's building.
  for (std::uint32_t start = 0; start < place.size(); ++start) {
    if (place[start] == start) continue;
    TypeEntry carried = entries_[start];
    std::uint32_t carriedHash = hashes_[start];
    std::uint32_t to = place[start];
    place[start] = start;
    while (to != start) {
      std::swap(carried, entries_[to]);
      std::swap(carriedHash, hashes_[to]);
      const std::uint32_t next = place[to];
      place[to] = to;
      to = next;
    }
    entries_[start] = carried;
    hashes_[start] = carriedHash;
  }
}

}  // namespace jsonschema
