// The order of a map's entries: byte-wise by key, one entry per key.
#pragma once

#include <cstddef>

#include "jsonschema/records.h"

namespace jsonschema {

// Writes the `count` entries, in text order, to `out` sorted byte-wise by key, keeping the last of
// entries with equal keys, and returns how many it kept. `out` has room for all and does not
// overlap them. The keys are in `texts`.
std::size_t sortMapInto(const Entry* entries, std::size_t count, Entry* out,
                        const DocumentTexts& texts);

}  // namespace jsonschema
