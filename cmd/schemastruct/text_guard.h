// The check that no text from the document can change the meaning of the Go source.
#pragma once

#include <string_view>

#include "base/error.h"
#include "gostruct/struct_map.h"

namespace schemastruct {

// Fails on the first text, in output order, that would break out of its place in the Go text: a
// struct name, a field's Go name or type text (no control byte, quote, backslash, ';', "//" or
// "/*") or a JSON name in a tag (no control byte, '`', '"' or '\'). The error quotes the text
// and names the offending bytes; its key is the refused text, and it points at the text in `input`
// that the struct name or the field's key comes from, where that lies in it. The package name is
// the user's own and not checked.
base::Error checkGoSource(const gostruct::StructMap& structs, std::string_view input = {});

// The same check of one field's texts as written in struct `structName`: its Go name, then its
// type text, then its JSON name.
base::Error checkFieldTexts(std::string_view structName, std::string_view name,
                            std::string_view type, std::string_view jsonName);

}  // namespace schemastruct
