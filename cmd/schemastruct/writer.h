// Writing the struct model as Go source text.
#pragma once

#include <string_view>

#include "cmd/schemastruct/output.h"
#include "generator.h"

namespace schemastruct {

// Writes the package clause and every struct, in byte order of their names.
void output(OutputStream& w, const StructMap& structs, std::string_view package);

}  // namespace schemastruct
