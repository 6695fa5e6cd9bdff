// Decoding of string literals into well-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when its first byte does
// not begin one.
std::size_t wellFormedSequenceLength(std::string_view s);

bool isWellFormedUTF8(std::string_view s);

// No decoded text is longer than this many times its literal's contents.
inline constexpr std::size_t kMaxDecodedGrowth = 3;

// Writes the decoded text of a string literal's contents (between the quotes, escapes already
// checked) to `out`, which has room for kMaxDecodedGrowth bytes per byte of `raw`, and returns its
// length: escapes become their characters, a surrogate pair one character, any other surrogate
// escape U+FFFD, and every byte outside a well-formed UTF-8 sequence U+FFFD. Bytes of `out` past
// that length, inside the room, may be overwritten.
std::size_t decodeString(std::string_view raw, char* out);

// The character-at-a-time forms of isWellFormedUTF8 and decodeString: the tails of the block-wise
// forms, and what a test holds them to.
bool isWellFormedUTF8Scalar(std::string_view s);
std::size_t decodeStringScalar(std::string_view raw, char* out);

}  // namespace json
