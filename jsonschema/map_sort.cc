// The order of a map's entries: most maps come sorted, and are copied as they are.
#include "jsonschema/map_sort.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/byte_sort.h"

namespace jsonschema {
namespace {

bool sortedAndDistinct(const Entry* entries, std::size_t count, const DocumentTexts& texts) {
  return std::adjacent_find(entries, entries + count, [&](const Entry& a, const Entry& b) {
           return !base::lessBytes(texts[a.Key], texts[b.Key]);
         }) == entries + count;
}

// Keeps the last of each run of equal keys in sorted entries; returns the count.
std::size_t keepLast(Entry* entries, std::size_t count, const DocumentTexts& texts) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && base::sameBytes(texts[entries[i + 1].Key], texts[entries[i].Key]))
      continue;
    entries[kept++] = entries[i];
  }
  return kept;
}

}  // namespace

std::size_t sortMapInto(const Entry* entries, std::size_t count, Entry* out,
                        const DocumentTexts& texts) {
  if (sortedAndDistinct(entries, count, texts)) {
    std::copy(entries, entries + count, out);
    return count;
  }
  // The sort is stable, so of equal keys the last in text order ends their run.
  base::sortByBytesInto(entries, count, out, [&](const Entry& entry) { return texts[entry.Key]; });
  return keepLast(out, count, texts);
}

}  // namespace jsonschema
