// The struct builder: the struct map of a parsed document.
#pragma once

#include "gostruct/struct_map.h"
#include "jsonschema/records.h"

namespace gostruct {

// Builds the struct model of a parsed document.
class Generator {
 public:
  explicit Generator(const jsonschema::Root& schema) : schema_(schema) {}

  // The struct map of the document; building has no failure. Where two type paths give one
  // struct name, or two keys of one object one Go name, the later in byte order wins.
  StructMap CreateStructs() const;

 private:
  const jsonschema::Root& schema_;
};

}  // namespace gostruct
