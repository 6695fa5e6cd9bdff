// Fetching the keys of the fields ahead of a walk over them in output order.
#pragma once

#include <cstddef>

#include "base/fetch_ahead.h"
#include "gostruct/struct_map.h"

namespace schemastruct {

// Fetches the key of the field twice the fetch distance after `field`, one of the AllFields of
// `structs`, where fields lie in output order: keys are views into the input, and a step of the
// name check or the writer costs less than one of struct building, so the fetch goes further.
[[gnu::always_inline]] inline void fetchFieldsAhead(const gostruct::StructMap& structs,
                                                    const gostruct::Field& field) {
  const auto ahead =
      static_cast<std::size_t>(&field - structs.AllFields.data()) + 2 * base::kFetchAhead;
  if (ahead >= structs.AllFields.size()) return;
  base::fetch(gostruct::fieldJSONName(structs, structs.AllFields[ahead]).data());
}

}  // namespace schemastruct
