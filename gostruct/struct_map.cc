// The whole Go name and type text of a field, where a caller needs them as texts of their own.
#include "gostruct/struct_map.h"

#include <string>

#include "gostruct/naming.h"

namespace gostruct {

std::string fieldName(const StructMap& structs, const Field& field) {
  return getGolangName(fieldJSONName(structs, field));
}

std::string fieldType(const StructMap& structs, const Field& field) {
  std::string type(fieldTypeHead(structs, field));
  if (typeEndsInName(field)) type += fieldName(structs, field);
  return type;
}

}  // namespace gostruct
