// Fetching ahead of walks over records whose memory has long left the cache.
#pragma once

#include <cstddef>

namespace base {

// How many steps ahead of a walk the records and texts it reads later are fetched. On documents
// of 100 MB the records, and the input bytes their texts view, are out of the cache by the time
// struct building and the name check reach them; a fetch this far ahead lands about when it is
// read. Without any fetch the bench's realistic and minified 100 MB inputs take 27 % and 26 %
// longer. Walks whose steps are cheaper, or that chase a pointer per stage, fetch a multiple or a
// part of it.
inline constexpr std::size_t kFetchAhead = 8;

// The fetches have no effect that the compiler can see, so a call to one that is not inlined is
// dropped whole; hence they are always inlined.

// Fetches the cache line that holds `at`.
[[gnu::always_inline]] inline void fetch(const void* at) { __builtin_prefetch(at); }

// Fetches the cache lines of `size` bytes at `at`.
[[gnu::always_inline]] inline void fetchBytes(const void* at, std::size_t size) {
  const char* const bytes = static_cast<const char*>(at);
  for (std::size_t offset = 0; offset < size; offset += 64) fetch(bytes + offset);
  if (size > 0) fetch(bytes + size - 1);
}

}  // namespace base
