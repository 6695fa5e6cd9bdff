// The stable sort by the byte-wise order of byte_order.h, of items by a key each: the tool's
// maps, type paths, struct names and fields are sorted by it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/byte_order.h"

namespace base {

// The order of items by keyOf(item), stable, as the index of the item for each place. Keys are
// compared eight bytes at a time as integers: all keys by their first eight bytes, then each run
// of keys that agree there by their next eight, and so on, so no comparison reads a key from its
// start again, however long the prefix the keys share (field_1, field_10, ...).
struct SortSlot {
  std::uint64_t Prefix;  // the key's eight bytes at the run's offset, zero-padded, as byteOrderKey
  std::uint64_t Order;   // the key's length past the offset, at most 9, above the item's index

  static constexpr int kLengthShift = 60;
  std::size_t index() const {
    return static_cast<std::size_t>(Order & ((std::uint64_t{1} << kLengthShift) - 1));
  }
  // More than eight bytes past the offset: keys equal so far are told apart further on.
  bool continues() const { return (Order >> kLengthShift) > 8; }
};

inline SortSlot sortSlotOf(std::string_view key, std::size_t offset, std::size_t index) {
  const std::size_t rest = key.size() - offset;
  // Where the padded bytes agree, the shorter key is a prefix of the longer and goes first; equal
  // keys keep their places by their indices, so a sort of the slots without stability is stable.
  const std::uint64_t length = std::min<std::size_t>(rest, 9);
  return {prefixOrderKey(key.data() + offset, rest), length << SortSlot::kLengthShift | index};
}

// Sorts the slots from `first` to `last` by prefix, then length and index. Slots that fall into a
// few ascending runs, as keys in text order do (field_0 to field_9, field_10 to field_99, ...), or
// struct names in the order of their paths, are merged run by run, each merge linear; any others
// go to the merge sort. Either takes a buffer of at most half the slots.
inline void sortSlotRange(SortSlot* first, SortSlot* last) {
  const auto before = [](const SortSlot& a, const SortSlot& b) {
    return a.Prefix != b.Prefix ? a.Prefix < b.Prefix : a.Order < b.Order;
  };
  constexpr std::size_t kFewRuns = 16;
  std::size_t runStarts[kFewRuns];
  std::size_t runs = 0;
  const auto count = static_cast<std::size_t>(last - first);
  for (std::size_t i = 1; i < count; ++i) {
    if (!before(first[i], first[i - 1])) continue;
    if (runs == kFewRuns) {
      std::stable_sort(first, last, before);
      return;
    }
    runStarts[runs++] = i;
  }
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t end = r + 1 < runs ? runStarts[r + 1] : count;
    std::inplace_merge(first, first + runStarts[r], first + end, before);
  }
}

// The order of `count` items whose keys need not be at hand as texts, written to `slots`, an
// array of `count`: slotOf(index, offset) makes the slot of item `index` at `offset` as sortSlotOf
// would. It is asked once per item and offset, each item's offsets in increasing order.
template <class SlotOf>
void sortSlotsBy(std::size_t count, SlotOf slotOf, SortSlot* slots) {
  for (std::size_t i = 0; i < count; ++i) new (slots + i) SortSlot(slotOf(i, 0));
  struct Run {
    std::size_t Begin;
    std::size_t End;
    std::size_t Offset;
  };
  // Runs still to sort; kept on a stack of their own, since keys may share megabytes.
  std::vector<Run> runs = {{0, count, 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    SortSlot* first = slots + run.Begin;
    SortSlot* last = slots + run.End;
    if (run.Offset > 0) {
      for (SortSlot* slot = first; slot != last; ++slot) *slot = slotOf(slot->index(), run.Offset);
    }
    sortSlotRange(first, last);
    for (SortSlot* at = first; at != last;) {
      SortSlot* end = at + 1;
      if (at->continues()) {
        while (end != last && end->Prefix == at->Prefix && end->continues()) ++end;
        if (end - at > 1) {
          runs.push_back({static_cast<std::size_t>(at - slots),
                          static_cast<std::size_t>(end - slots), run.Offset + 8});
        }
      }
      at = end;
    }
  }
}

template <class SlotOf>
std::vector<SortSlot> sortedSlotsBy(std::size_t count, SlotOf slotOf) {
  std::vector<SortSlot> slots(count);
  sortSlotsBy(count, slotOf, slots.data());
  return slots;
}

// The order of items by keyOf(item), in `slots`, an array of `count`.
template <class T, class KeyOf>
void sortSlots(const T* items, std::size_t count, KeyOf keyOf, SortSlot* slots) {
  sortSlotsBy(
      count,
      [&](std::size_t index, std::size_t offset) {
        return sortSlotOf(keyOf(items[index]), offset, index);
      },
      slots);
}

template <class T, class KeyOf>
std::vector<SortSlot> sortedSlots(const T* items, std::size_t count, KeyOf keyOf) {
  std::vector<SortSlot> slots(count);
  sortSlots(items, count, keyOf, slots.data());
  return slots;
}

constexpr std::size_t kSortOnStackUpTo = 32;

// Sorts the `count` slots by insertion, `before` telling their order: the sort of a few slots.
template <class Before>
void insertionSort(SortSlot* slots, std::size_t count, Before before) {
  for (std::size_t i = 1; i < count; ++i) {
    const SortSlot moving = slots[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, slots[j - 1]); --j) slots[j] = slots[j - 1];
    slots[j] = moving;
  }
}

// Most maps are small: their slots are sorted by insertion on the stack, mostly by comparing the
// eight-byte prefixes as integers; only keys that agree on those are compared further. Writes
// the items in order to `out`, which does not overlap them.
template <class T, class KeyOf>
void sortSmallByBytesInto(const T* items, std::size_t count, T* out, KeyOf keyOf) {
  SortSlot slots[kSortOnStackUpTo];
  for (std::size_t i = 0; i < count; ++i) slots[i] = sortSlotOf(keyOf(items[i]), 0, i);
  const auto before = [&](const SortSlot& a, const SortSlot& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    if (a.continues() && b.continues()) {
      const int order =
          compareBytes(keyOf(items[a.index()]).substr(8), keyOf(items[b.index()]).substr(8));
      if (order != 0) return order < 0;
    }
    return a.Order < b.Order;  // the shorter key first, then the earlier item
  };
  insertionSort(slots, count, before);
  for (std::size_t i = 0; i < count; ++i) out[i] = items[slots[i].index()];
}

// Sorts items byte-wise by keyOf(item), stably. The items are moved into place along the cycles
// of the permutation, or, for large arrays, through a copy.
template <class T, class KeyOf>
void sortByBytes(T* items, std::size_t count, KeyOf keyOf) {
  constexpr std::size_t kCyclesUpTo = 4096;
  if (count <= kSortOnStackUpTo) {
    T unsorted[kSortOnStackUpTo];
    std::copy(items, items + count, unsorted);
    sortSmallByBytesInto(unsorted, count, items, keyOf);
    return;
  }
  // Items that came in order, as the names of a deep chain of one name do, need no slots.
  bool ordered = true;
  for (std::size_t i = 1; ordered && i < count; ++i) {
    ordered = !lessBytes(keyOf(items[i]), keyOf(items[i - 1]));
  }
  if (ordered) return;
  std::vector<SortSlot> slots = sortedSlots(items, count, keyOf);
  if (count > kCyclesUpTo) {
    // Following cycles through a large array is a chain of dependent cache misses; copying out
    // and back reads the same items independently of each other.
    std::vector<T> sorted;
    sorted.reserve(count);
    for (const SortSlot& slot : slots) sorted.push_back(items[slot.index()]);
    std::copy(sorted.begin(), sorted.end(), items);
    return;
  }
  for (std::size_t start = 0; start < count; ++start) {
    if (slots[start].index() == start) continue;
    T moving = items[start];
    std::size_t at = start;
    for (;;) {
      std::size_t from = slots[at].index();
      slots[at].Order = at;
      if (from == start) break;
      items[at] = items[from];
      at = from;
    }
    items[at] = moving;
  }
}

// Writes the `count` items sorted byte-wise by keyOf(item), stably, to `out`, which does not
// overlap them: where the sorted array goes elsewhere anyway, no copy is made on the way. Items of
// a slot's size or more hold the slots in `out` itself while they are sorted, so the sort takes no
// array beyond the two.
template <class T, class KeyOf>
void sortByBytesInto(const T* items, std::size_t count, T* out, KeyOf keyOf) {
  if (count <= kSortOnStackUpTo) {
    sortSmallByBytesInto(items, count, out, keyOf);
    return;
  }
  if constexpr (sizeof(T) >= sizeof(SortSlot) && alignof(T) >= alignof(SortSlot) &&
                std::is_trivially_copyable_v<T>) {
    auto* slots = static_cast<SortSlot*>(static_cast<void*>(out));
    sortSlots(items, count, keyOf, slots);
    // Backwards: item i covers slot i and some after it, which are then used up.
    for (std::size_t i = count; i-- > 0;) {
      const std::size_t from = slots[i].index();
      new (out + i) T(items[from]);
    }
  } else {
    const std::vector<SortSlot> slots = sortedSlots(items, count, keyOf);
    for (std::size_t i = 0; i < count; ++i) out[i] = items[slots[i].index()];
  }
}

}  // namespace base
