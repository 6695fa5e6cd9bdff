// Byte-wise order of texts, the one order the tool sorts by, compared without a library call.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace base {

// `loaded`, eight bytes copied from memory into an integer on a `Host`-endian machine, as an
// integer that orders as those bytes do, the first the most significant.
template <std::endian Host = std::endian::native>
constexpr std::uint64_t byteOrderKey(std::uint64_t loaded) {
  static_assert(Host == std::endian::little || Host == std::endian::big);
  if constexpr (Host == std::endian::little) {
    return __builtin_bswap64(loaded);
  } else {
    return loaded;
  }
}

// <0, 0 or >0 as `a` sorts before, with or after `b`: unsigned bytes from the first, a prefix
// before its extensions. Names and keys are short and sorted by the million, so eight bytes are
// compared at a time, as big-endian integers.
inline int compareBytes(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return byteOrderKey(x) < byteOrderKey(y) ? -1 : 1;
  }
  for (; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool lessBytes(std::string_view a, std::string_view b) { return compareBytes(a, b) < 0; }

// The order of items by keyOf(item), stable, as the index of the item for each place. Each key's
// first eight bytes go into an integer beside the item's index, so most steps compare integers;
// only items whose first eight bytes agree compare their whole keys.
struct SortSlot {
  std::uint64_t Prefix;
  std::size_t Index;
};

template <class T, class KeyOf>
std::vector<SortSlot> sortedSlots(const T* items, std::size_t count, KeyOf keyOf) {
  std::vector<SortSlot> slots(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view key = keyOf(items[i]);
    unsigned char bytes[8] = {};
    // An empty key may have no storage, which memcpy must not be given.
    if (!key.empty()) std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    std::uint64_t prefix;
    std::memcpy(&prefix, bytes, 8);
    slots[i] = {byteOrderKey(prefix), i};
  }
  // A merge sort: keys that share long prefixes in a regular pattern (field_1, field_10, ...)
  // drive quicksort into its slow fallback.
  std::stable_sort(slots.begin(), slots.end(), [&](const SortSlot& a, const SortSlot& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return compareBytes(keyOf(items[a.Index]), keyOf(items[b.Index])) < 0;
  });
  return slots;
}

constexpr std::size_t kSortInPlaceUpTo = 16;

// Most maps are small: sorting them by insertion in place needs no memory at all.
template <class T, class KeyOf>
void insertionSortByBytes(T* items, std::size_t count, KeyOf keyOf) {
  for (std::size_t i = 1; i < count; ++i) {
    T moving = items[i];
    std::size_t j = i;
    for (; j > 0 && lessBytes(keyOf(moving), keyOf(items[j - 1])); --j) items[j] = items[j - 1];
    items[j] = moving;
  }
}

// Sorts items byte-wise by keyOf(item), stably. The items are moved into place along the cycles
// of the permutation, or, for large arrays, through a copy.
template <class T, class KeyOf>
void sortByBytes(T* items, std::size_t count, KeyOf keyOf) {
  constexpr std::size_t kCyclesUpTo = 4096;
  if (count <= kSortInPlaceUpTo) {
    insertionSortByBytes(items, count, keyOf);
    return;
  }
  std::vector<SortSlot> slots = sortedSlots(items, count, keyOf);
  if (count > kCyclesUpTo) {
    // Following cycles through a large array is a chain of dependent cache misses; copying out
    // and back reads the same items independently of each other.
    std::vector<T> sorted;
    sorted.reserve(count);
    for (const SortSlot& slot : slots) sorted.push_back(items[slot.Index]);
    std::copy(sorted.begin(), sorted.end(), items);
    return;
  }
  for (std::size_t start = 0; start < count; ++start) {
    if (slots[start].Index == start) continue;
    T moving = items[start];
    std::size_t at = start;
    for (;;) {
      std::size_t from = slots[at].Index;
      slots[at].Index = at;
      if (from == start) break;
      items[at] = items[from];
      at = from;
    }
    items[at] = moving;
  }
}

// Writes the `count` items sorted byte-wise by keyOf(item), stably, to `out`, which does not
// overlap them: where the sorted array goes elsewhere anyway, no copy is made on the way.
template <class T, class KeyOf>
void sortByBytesInto(const T* items, std::size_t count, T* out, KeyOf keyOf) {
  if (count <= kSortInPlaceUpTo) {
    std::copy(items, items + count, out);
    insertionSortByBytes(out, count, keyOf);
    return;
  }
  const std::vector<SortSlot> slots = sortedSlots(items, count, keyOf);
  for (std::size_t i = 0; i < count; ++i) out[i] = items[slots[i].Index];
}

}  // namespace base
