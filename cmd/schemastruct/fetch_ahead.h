// Fetching the texts of the fields ahead of a walk over them in output order.
#pragma once

#include <cstddef>

#include "generator.h"

namespace schemastruct {

// How many fields ahead of a walk their texts are fetched.
inline constexpr std::size_t kFieldFetchAhead = 16;

// Fetches the texts of the field kFieldFetchAhead places after `field`, one of the AllFields of
// `structs`, where fields lie in output order: on large documents the texts, views into the
// input, have long left the cache by the time they are read. Always inlined, since a call that
// only fetches has no effect the compiler can see, and it would drop it.
[[gnu::always_inline]] inline void fetchFieldsAhead(const StructMap& structs, const Field& field) {
  const auto ahead = static_cast<std::size_t>(&field - structs.AllFields.data()) + kFieldFetchAhead;
  if (ahead >= structs.AllFields.size()) return;
  const Field& later = structs.AllFields[ahead];
  __builtin_prefetch(later.Name.data());
  __builtin_prefetch(later.Type.data());
  __builtin_prefetch(later.JSONName.data());
}

}  // namespace schemastruct
