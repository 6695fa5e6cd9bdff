// The order of a map's entries: most maps come sorted, and are copied as they are.
#include "jsonschema/map_sort.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/byte_sort.h"

namespace jsonschema {
namespace {

bool sortedAndDistinct(const Entry* entries, std::size_t count) {
  return std::adjacent_find(entries, entries + count, [](const Entry& a, const Entry& b) {
           return !base::lessBytes(a.Key, b.Key);
         }) == entries + count;
}

// Keeps the last of each run of equal keys in sorted entries; returns the count.
std::size_t keepLast(Entry* entries, std::size_t count) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && entries[i + 1].Key == entries[i].Key) continue;
    entries[kept++] = entries[i];
  }
  return kept;
}

}  // namespace

std::size_t sortMapInto(const Entry* entries, std::size_t count, Entry* out) {
  if (sortedAndDistinct(entries, count)) {
    std::copy(entries, entries + count, out);
    return count;
  }
  // The sort is stable, so of equal keys the last in text order ends their run.
  base::sortByBytesInto(entries, count, out, [](const Entry& entry) { return entry.Key; });
  return keepLast(out, count);
}

}  // namespace jsonschema
