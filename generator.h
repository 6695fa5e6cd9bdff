// The struct model: one Struct per struct name, one Field per Go field name.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"

namespace schemastruct {

// One field line of a struct.
struct Field {
  std::string_view Name;      // the Go field name
  std::string_view JSONName;  // the property name as the document wrote it (decoded)
  std::string_view Type;      // the Go type text
};

// One struct to write. Fields are sorted byte-wise by Name, one per Name.
struct Struct {
  jsonschema::TypePath ID;  // the type path it was derived from
  std::string_view Name;
  std::span<Field> Fields;  // a run of the struct map's AllFields
};

// The struct map: sorted byte-wise by Name, one Struct per Name. The fields of all structs lie
// in one array, one run per struct. Derived texts live in Names; property keys, and Go names
// equal to their key, are views into the Root, which must outlive it. Types holds the containers
// that each Struct's ID refers to.
struct StructMap {
  std::vector<Struct> Structs;
  std::vector<Field> AllFields;
  jsonschema::TypeMap Types;
  std::unique_ptr<base::Arena> Names;
};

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

}  // namespace schemastruct
