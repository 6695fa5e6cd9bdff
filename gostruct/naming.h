// The naming rules that turn property names and type paths into Go identifiers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gostruct {

// The struct name of a type path whose name leaves nothing.
inline constexpr std::string_view kRootName = "Root";

// `s` with its first byte upper-cased when it is an ASCII lower-case letter.
std::string capitaliseFirstLetter(std::string_view s);

// The Go name of `s` (go_name.h): `s` without any "_", first byte upper-cased.
std::string getGolangName(std::string_view s);

// The Go names of the last `n` "/"-separated segments of `reference` once every "#/" is removed
// (one left-to-right scan), joined; "Root" when that is empty. `n` lies between 0 and the number
// of segments; a smaller `n` counts as 0, a larger one as the number of segments.
std::string getStructName(std::string_view reference, int n);

// Writes getGolangName(s) to `out`, which has room for s.size() bytes, and returns its length.
std::size_t writeGolangName(std::string_view s, char* out);

// getStructName(reference, 1) without an allocation: writes it to `out`, which has room for
// reference.size() bytes, and returns a view of it there, or kRootName.
std::string_view writeStructName(std::string_view reference, char* out);

}  // namespace gostruct
