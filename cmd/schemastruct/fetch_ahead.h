// Fetching the keys of the fields ahead of a walk over them in output order.
#pragma once

#include <cstddef>

#include "base/fetch_ahead.h"
#include "generator.h"

namespace schemastruct {

// Fetches the key of the field twice the fetch distance after `field`, one of the AllFields of
// `structs`, where fields lie in output order: keys are views into the input, and a step of the
// name check or the writer costs less than one of struct building, so the fetch goes further.
[[gnu::always_inline]] inline void fetchFieldsAhead(const StructMap& structs, const Field& field) {
  const auto ahead =
      static_cast<std::size_t>(&field - structs.AllFields.data()) + 2 * base::kFetchAhead;
  if (ahead >= structs.AllFields.size()) return;
  base::fetch(fieldJSONName(structs, structs.AllFields[ahead]).data());
}

}  // namespace schemastruct
