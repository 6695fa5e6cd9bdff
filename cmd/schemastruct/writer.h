// Writing the struct model as Go source text.
#pragma once

#include <string_view>

#include "cmd/schemastruct/output_stream.h"
#include "gostruct/struct_map.h"

namespace schemastruct {

// Appends the package clause and every struct, in the order of the struct map (byte order of the
// names), each field in the order of its struct (byte order of the Go names). Texts are written
// unchanged; checkGoSource decides beforehand whether they are safe to write.
void writeGoSource(OutputStream& w, const gostruct::StructMap& structs, std::string_view package);

}  // namespace schemastruct
