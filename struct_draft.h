// Struct maps written by hand, for the tests of what takes a struct map: test code only.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "generator.h"

namespace schemastruct {

// A struct with a list of fields of its own, as a struct map is written by hand.
struct StructDraft {
  std::string_view Name;
  std::vector<Field> Fields;
};

// The struct map of the drafts, in their order; each ID is the draft's name in the root container.
inline StructMap structMapOf(const std::vector<StructDraft>& drafts) {
  StructMap structs;
  std::size_t fieldCount = 0;
  for (const StructDraft& draft : drafts) fieldCount += draft.Fields.size();
  structs.AllFields.reserve(fieldCount);
  for (const StructDraft& draft : drafts) {
    const std::size_t begin = structs.AllFields.size();
    structs.AllFields.insert(structs.AllFields.end(), draft.Fields.begin(), draft.Fields.end());
    structs.Structs.push_back(
        {jsonschema::TypePath{jsonschema::TypeMap::kRootContainer, draft.Name},
         draft.Name,
         {structs.AllFields.data() + begin, draft.Fields.size()}});
  }
  return structs;
}

}  // namespace schemastruct
