// Conversions between UTF-16, the text of Windows' arguments and paths, and WTF-8, the superset of
// UTF-8 that the tool works in: an unpaired surrogate is written as its own three-byte sequence,
// so that any sequence of 16-bit units comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 code units to WTF-8. Never fails.
std::string wtf8FromUtf16(std::u16string_view units);

// WTF-8 to UTF-16 code units, the inverse of wtf8FromUtf16. A byte that begins no well-formed
// sequence becomes U+FFFD; surrogate halves written separately are joined into their pair.
std::u16string utf16FromWtf8(std::string_view bytes);

}  // namespace platform
